// quillmere-dataservice: the local data service of Quillmere Explorer.
//
//   quillmere-dataservice --db FILE [--listen HOST:PORT] [--files DIR] [--init-demo] [--no-serve]
//                         [--tile-server http://HOST:PORT]
//
// --tile-server names the tile stand-in (quillmere-webstandin) that the
// base maps written by --init-demo point at.
//
// --no-serve ends once the databases are ready (with --init-demo: once the
// demo is written), so the tests can write the demo once for many copies.
//
// Limits: --heavy-workers (workers of their own for grid, image and report
// operations), --max-reply-mb (memory one reply may take), --max-sessions,
// --sessions-per-user and --sessions-per-peer (the sign-in table), and
// --raster-cache-mb (GDAL's cache of raster blocks).
//
// Environment: QMX_DATASERVICE_PASSPHRASE (pass phrase of scrambled content),
// QMX_DATASERVICE_ACCOUNT and QMX_DATASERVICE_ACCOUNT_PASSWORD (the service
// account stored by --init-demo), QMX_DATASERVICE_GEOCODING_HOST and
// QMX_DATASERVICE_GEOCODING_KEY (handed to signed-in programs).

#include "dsdemodata.h"
#include "dsserver.h"
#include "dsstore.h"

#include "data/xservicedefaults.h"
#include "data/xlocaltimezone.h"

#include <gdal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <csignal>
#include <cstdio>

namespace {

// A signal handler gets no pointer of ours, so the server is reached through this global. It is
// set only around Run and null otherwise.
DsServer* g_server = nullptr;

void OnSignal(int)
{
    if (g_server)
        g_server->Stop();
}

// A variable that is set but empty counts as unset and gives the fallback.
QString Env(const char* name, const QString& fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

// Returns 2, so a caller can print and leave in one statement; failures after the arguments are
// read return 1. A null message prints the usage alone, and --help then returns 0 itself.
int Usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "quillmere-dataservice: %s\n", message);
    std::fprintf(stderr,
                 "usage: quillmere-dataservice --db FILE [--listen HOST:PORT] [--files DIR] [--init-demo] [--no-serve]\n"
                 "                             [--workers N] [--timeout SECONDS] [--statement-timeout SECONDS]\n"
                 "                             [--operation-log FILE] [--timings] [--tile-server http://HOST:PORT]\n"
                 "                             [--heavy-workers N] [--max-reply-mb MB] [--raster-cache-mb MB]\n"
                 "                             [--max-sessions N] [--sessions-per-user N] [--sessions-per-peer N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    CacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    DsServerOptions options;
    options.host = QString::fromLatin1(XServiceDefaults::ListenHost);
    options.port = XServiceDefaults::ListenPort;
    QString files;
    QString operationLog;
    bool initDemo = false;
    // Where the demo's base maps fetch their tiles (the tile stand-in).
    QString tileServer = QString::fromLatin1(XServiceDefaults::WebStandInAddress);
    bool serve = true;
    qint64 maxReplyMb = 256;
    qint64 rasterCacheMb = 64;

    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. At the end of the list it returns false and leaves *out alone.
        auto value = [&](QString* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        // Both bounds are allowed. *out is written only after every test has passed, so text such
        // as "12x" or a number out of range never reaches the options.
        auto number = [&](int low, int high, int* out) {
            bool ok = false;
            if (!value(&v))
                return false;
            const int n = v.toInt(&ok);
            if (!ok || n < low || n > high)
                return false;
            *out = n;
            return true;
        };
        if (a == QLatin1String("--db")) {
            if (!value(&options.databaseFile))
                return Usage("--db needs a file");
        } else if (a == QLatin1String("--files")) {
            if (!value(&files))
                return Usage("--files needs a folder");
        } else if (a == QLatin1String("--init-demo")) {
            initDemo = true;
        } else if (a == QLatin1String("--tile-server")) {
            if (!value(&tileServer) || !(tileServer.startsWith(QLatin1String("http://"))
                                         || tileServer.startsWith(QLatin1String("https://"))))
                return Usage("--tile-server needs an address http://HOST:PORT");
        } else if (a == QLatin1String("--no-serve")) {
            serve = false;
        } else if (a == QLatin1String("--listen")) {
            if (!value(&v))
                return Usage("--listen needs HOST:PORT");
            // The last colon splits host from port, so an IPv6 host keeps its own: "::1:8080"
            // gives host "::1" and port 8080. With ":8080" the colon is at 0, ok stays false and
            // the empty host is refused.
            const int colon = v.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            const int port = colon > 0 ? v.mid(colon + 1).toInt(&ok) : 0;
            if (!ok || port < 1 || port > 65535)
                return Usage("--listen needs HOST:PORT with a port from 1 to 65535");
            options.host = v.left(colon);
            options.port = port;
        } else if (a == QLatin1String("--workers")) {
            // toInt gives 0 for text that is no number, so the lower bound of 1 refuses that as
            // well; the two time limits below rely on the same.
            if (!value(&v) || v.toInt() < 1 || v.toInt() > 256)
                return Usage("--workers needs a number from 1 to 256");
            options.workers = v.toInt();
        } else if (a == QLatin1String("--timeout")) {
            if (!value(&v) || v.toInt() < 1 || v.toInt() > 3600)
                return Usage("--timeout needs seconds from 1 to 3600");
            // One option sets both directions; they cannot be given different limits on the
            // command line.
            options.receiveTimeoutSeconds = options.sendTimeoutSeconds = v.toInt();
        } else if (a == QLatin1String("--statement-timeout")) {
            if (!value(&v) || v.toInt() < 1 || v.toInt() > 86400)
                return Usage("--statement-timeout needs seconds from 1 to 86400");
            options.statementTimeoutSeconds = v.toInt();
        } else if (a == QLatin1String("--operation-log")) {
            // An empty name is refused here because further down an empty operationLog means that
            // no log was asked for.
            if (!value(&operationLog) || operationLog.isEmpty())
                return Usage("--operation-log needs a file");
        } else if (a == QLatin1String("--heavy-workers")) {
            if (!number(1, 64, &options.heavyWorkers))
                return Usage("--heavy-workers needs a number from 1 to 64");
        } else if (a == QLatin1String("--max-reply-mb")) {
            // number writes an int, while the limit is kept as qint64 for the shift to bytes
            // later.
            int mb = 0;
            if (!number(1, 65536, &mb))
                return Usage("--max-reply-mb needs megabytes from 1 to 65536");
            maxReplyMb = mb;
        } else if (a == QLatin1String("--raster-cache-mb")) {
            int mb = 0;
            if (!number(1, 65536, &mb))
                return Usage("--raster-cache-mb needs megabytes from 1 to 65536");
            rasterCacheMb = mb;
        } else if (a == QLatin1String("--max-sessions")) {
            if (!number(1, 1000000, &options.sessions.total))
                return Usage("--max-sessions needs a number from 1 to 1000000");
        } else if (a == QLatin1String("--sessions-per-user")) {
            if (!number(1, 100000, &options.sessions.perUser))
                return Usage("--sessions-per-user needs a number from 1 to 100000");
        } else if (a == QLatin1String("--sessions-per-peer")) {
            if (!number(1, 1000000, &options.sessions.perPeer))
                return Usage("--sessions-per-peer needs a number from 1 to 1000000");
        } else if (a == QLatin1String("--timings")) {
            options.timings = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Usage(nullptr);
            return 0;
        } else {
            // The joined text is a temporary that lives until the end of the full statement, so
            // the pointer stays valid while Usage prints it.
            return Usage(("unknown option " + a.toUtf8()).constData());
        }
    }
    if (options.databaseFile.isEmpty())
        return Usage("--db is required");
    options.databaseFile = QFileInfo(options.databaseFile).absoluteFilePath();
    // Without --files the folder lies beside the database and takes its name less the last suffix:
    // /data/demo.db gives /data/demo-files, and /data/a.b.db gives /data/a.b-files.
    if (files.isEmpty()) {
        const QFileInfo db(options.databaseFile);
        files = db.absolutePath() + QLatin1Char('/') + db.completeBaseName() + QStringLiteral("-files");
    }

    QString error;
    // The demo goes first, then the service account is stored in the database it wrote. Only a
    // start without --init-demo demands that the file already exists.
    if (initDemo) {
        if (!DsDemoData::Write(options.databaseFile, files, &error, tileServer)) {
            std::fprintf(stderr, "quillmere-dataservice: cannot write the demo: %s\n", error.toUtf8().constData());
            return 1;
        }
        const QString account = Env("QMX_DATASERVICE_ACCOUNT", QString::fromLatin1(XServiceDefaults::ServiceUserName));
        const QString password =
            Env("QMX_DATASERVICE_ACCOUNT_PASSWORD", QString::fromLatin1(XServiceDefaults::ServicePassword));
        if (!DsStore::SetServiceAccount(options.databaseFile, account, password, &error)) {
            std::fprintf(stderr, "quillmere-dataservice: cannot store the service account: %s\n",
                         error.toUtf8().constData());
            return 1;
        }
        std::fprintf(stderr, "quillmere-dataservice: demo written to %s\n", options.databaseFile.toUtf8().constData());
    } else if (!QFileInfo::exists(options.databaseFile)) {
        std::fprintf(stderr, "quillmere-dataservice: %s does not exist (use --init-demo to create it)\n",
                     options.databaseFile.toUtf8().constData());
        return 1;
    }
    // Runs for a new demo and an existing database alike, and before the --no-serve exit, so that
    // exit's code 0 also means the preparation succeeded.
    if (!DsStore::Prepare(options.databaseFile, &error)) {
        std::fprintf(stderr, "quillmere-dataservice: cannot prepare the databases: %s\n", error.toUtf8().constData());
        return 1;
    }
    if (!serve)
        return 0;

    const QHostAddress address(options.host);
    if (!address.isNull() && !address.isLoopback())
        std::fprintf(stderr, "quillmere-dataservice: note: listening on %s, which other computers may reach\n",
                     options.host.toUtf8().constData());

    DsServiceConfig config;
    config.passPhrase = Env("QMX_DATASERVICE_PASSPHRASE", QString::fromLatin1(XServiceDefaults::PassPhrase));
    config.files = DsFilesFolder(files);
    config.geocodingHost = Env("QMX_DATASERVICE_GEOCODING_HOST", QString());
    config.geocodingKey = Env("QMX_DATASERVICE_GEOCODING_KEY", QString());
    // Megabytes to bytes: 256 << 20 is 268435456. The largest value allowed, 65536, gives
    // 68719476736, which would not fit 32 bits.
    config.maxReplyBytes = maxReplyMb << 20;
    // GDAL would keep a twentieth of the machine's memory of raster blocks
    // after the loads that read them end.
    GDALSetCacheMax64(GIntBig(rasterCacheMb) << 20);
    if (!operationLog.isEmpty())
        config.operationLog = QFileInfo(operationLog).absoluteFilePath();

    DsServer server(options, config);
    // Binding comes before the handlers are installed, so a port that cannot be had ends the
    // program with 1 while signals still have their default effect.
    if (!server.Bind(&error)) {
        std::fprintf(stderr, "quillmere-dataservice: cannot listen on %s:%d: %s\n", options.host.toUtf8().constData(),
                     options.port, error.toUtf8().constData());
        return 1;
    }
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
    g_server = &server;
    // Zeroed flags leave SA_RESTART off, so a blocking system call that a signal interrupts can
    // return with EINTR instead of being resumed unnoticed.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // By default a write to a connection the other side has closed would end the whole process;
    // ignored, the write fails with EPIPE and only that call has to deal with it.
    std::signal(SIGPIPE, SIG_IGN);
    const int rc = server.Run();
    // The handlers stay installed after Run, and server is destroyed when main returns. Clearing
    // the pointer first makes a late signal do nothing instead of reaching a destroyed object.
    g_server = nullptr;
    return rc;
}
