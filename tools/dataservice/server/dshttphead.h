#pragma once
// Where one HTTP request ends, told from its head alone, so that a connection's
// bytes can be read in full before a worker sees them. Only framing is judged
// here (the end of the head, Content-Length, bodies we do not take); gSOAP
// parses the request itself.

#include <cstddef>
#include <cstdint>
#include <string>

struct DsHttpHead
{
    enum class State { NeedMore, Complete, Refused };

    // The largest head we wait for.
    static constexpr size_t MaxHeadBytes = 64 * 1024;

    State state = State::NeedMore;
    size_t headBytes = 0;    // up to and including the empty line
    uint64_t bodyBytes = 0;  // as declared (0 without a body)
    bool expectsContinue = false; // "Expect: 100-continue"
    int status = 0;          // when refused: the HTTP status to answer
    std::string reason;      // and the text to answer it with

    size_t RequestBytes() const { return headBytes + size_t(bodyBytes); }

    // Judges the first `size` bytes of a request. A body longer than maxBody
    // is refused before any of it is read, as is a body without a declared
    // length (chunked or until the end of the connection).
    static DsHttpHead Parse(const char* data, size_t size, uint64_t maxBody);
};
