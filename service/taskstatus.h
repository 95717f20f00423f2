#pragma once
// The one status of the service library's tasks: a retriever's fetch, a file
// download and a report build. Each task class derives from TaskStatus, so
// its own name still reaches the values (dataRetriever::Done,
// fileDownloader::Cancelled, ReportCreator::Created). The numbers are what
// the tasks' signals and events carry and what their callers test.

class TaskStatus
{
public:
    enum Status {
        Idle = 0,           // constructed, not yet run
        Running = 1,        // a fetch, download or build is under way
        Building = Running, // the report's word for it
        // 2 is not used.
        Stopped = 3,        // stop() was called
        Failed = 4,
        Done = 5,           // every expected record or byte is here
        Created = Done,     // the report's word: the service made the file
        Cancelled = 6       // the user cancelled a download in its dialog
    };

protected:
    ~TaskStatus() = default;
};
