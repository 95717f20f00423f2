/*
 * Finds where an HTTP request ends in a buffer that may still be filling. Parse first looks for
 * the empty line that closes the head, then walks the header fields for the few that affect
 * framing, and last compares the declared body length with the bytes at hand. It keeps no state
 * between calls: on NeedMore the caller calls again with the same bytes plus the new ones. A
 * refusal ends the walk at once and carries the HTTP status and text to answer with.
 */
#include "dshttphead.h"

#include <cstring>

namespace {

// Only the first text is folded to lower case, so name must be given in lower case. The length is
// passed because that text points into the buffer and has no terminator.
bool SameName(const char* a, size_t n, const char* name)
{
    if (std::strlen(name) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

DsHttpHead Refuse(int status, const char* reason)
{
    DsHttpHead head;
    head.state = DsHttpHead::State::Refused;
    head.status = status;
    head.reason = reason;
    return head;
}

} // namespace

DsHttpHead DsHttpHead::Parse(const char* data, size_t size, uint64_t maxBody)
{
    // The head ends at the first empty line (CRLF or a bare LF, as gSOAP reads).
    size_t end = 0;
    // For CR LF CR LF the first LF is at i, the CR at i + 1 and the second LF at i + 2, so the
    // head ends at i + 3. If the buffer stops after the CR, no end is found and the next call
    // scans again.
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n')
            continue;
        size_t next = i + 1;
        if (next < size && data[next] == '\r')
            ++next;
        if (next < size && data[next] == '\n') {
            end = next + 1;
            break;
        }
    }
    if (end == 0)
        return size >= MaxHeadBytes ? Refuse(431, "the request's header is too large") : DsHttpHead{};
    // One large read can bring the end of the head along with too many bytes before it, so the
    // limit is checked here too.
    if (end > MaxHeadBytes)
        return Refuse(431, "the request's header is too large");

    DsHttpHead head;
    head.headBytes = end;
    const char* sp = static_cast<const char*>(std::memchr(data, ' ', end));
    const bool post = sp && SameName(data, size_t(sp - data), "post");
    bool haveLength = false;
    bool chunked = false;
    size_t at = size_t(static_cast<const char*>(std::memchr(data, '\n', end)) - data) + 1; // past the request line
    while (at < end) {
        const char* line = data + at;
        // Never null: the head's last byte is a line feed.
        const char* eol = static_cast<const char*>(std::memchr(line, '\n', end - at));
        size_t n = size_t(eol - line);
        at += n + 1;
        if (n > 0 && line[n - 1] == '\r')
            --n;
        if (n == 0)
            break;
        const char* colon = static_cast<const char*>(std::memchr(line, ':', n));
        if (!colon)
            return Refuse(400, "the request's header has a line that is no field");
        const size_t nameLength = size_t(colon - line);
        const char* value = colon + 1;
        const char* valueEnd = line + n;
        while (value < valueEnd && Blank(*value))
            ++value;
        while (valueEnd > value && Blank(valueEnd[-1]))
            --valueEnd;
        if (SameName(line, nameLength, "content-length")) {
            if (value == valueEnd)
                return Refuse(400, "the request's Content-Length is no number");
            // Digits only; a number past the limit (however many digits) is
            // refused as too large, never wrapped round.
            uint64_t length = 0;
            bool tooLarge = false;
            for (const char* c = value; c < valueEnd; ++c) {
                if (*c < '0' || *c > '9')
                    return Refuse(400, "the request's Content-Length is no number");
                const uint64_t digit = uint64_t(*c - '0');
                // The division test comes first so that the multiplication cannot overflow. With
                // maxBody 1000, "1001" passes 1, 10 and 100 and is marked at the last digit. The
                // loop still runs on, so a later non-digit gives 400 rather than 413.
                if (tooLarge || length > (UINT64_MAX - digit) / 10 || length * 10 + digit > maxBody)
                    tooLarge = true;
                else
                    length = length * 10 + digit;
            }
            if (tooLarge)
                return Refuse(413, "the request is larger than the service accepts");
            // A repeated field with the same number is accepted; values are compared as numbers,
            // so "10" and "010" agree.
            if (haveLength && length != head.bodyBytes)
                return Refuse(400, "the request declares two lengths");
            haveLength = true;
            head.bodyBytes = length;
        } else if (SameName(line, nameLength, "transfer-encoding")) {
            // Any transfer coding counts, whatever its value.
            chunked = true;
        } else if (SameName(line, nameLength, "expect")) {
            head.expectsContinue = SameName(value, size_t(valueEnd - value), "100-continue");
        }
    }
    // Must precede the next check, which would answer 411 for this case as well.
    if (chunked && haveLength)
        return Refuse(400, "the request declares both a length and a transfer coding");
    if (chunked || (post && !haveLength))
        return Refuse(411, "the request needs a Content-Length");
    // end never exceeds size, so the subtraction cannot wrap. Bytes beyond the body do not matter
    // here; RequestBytes tells where they begin.
    head.state = size - end >= head.bodyBytes ? State::Complete : State::NeedMore;
    return head;
}
