// A workstation in a process of its own, for the tests of sessions that end
// from outside: it connects through the server as the given login, takes the
// lock of one object, says "ready <session>" on standard output and keeps
// its session alive until it is killed.
//
//   session_holder host:path user password object executor
//
// The password comes as an argument because the test made the login a
// moment ago for this run only.

#include "db/connection/DataZnt.h"
#include "platform/widgets/MessageService.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Nobody is at this program's screen: its messages go to standard error.
class PrintedMessages : public widgets::MessageService {
public:
    widgets::Answer show(const widgets::Message& m) override
    {
        std::fprintf(stderr, "%s\n", m.text.toUtf8().constData());
        return widgets::Answer::No;
    }
    void beep() override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: session_holder host:path user password object executor\n");
        return 2;
    }
    PrintedMessages messages;
    widgets::ScopedMessageService installed{messages};

    db::Tdata_znt_form znt;
    const int colon = args[1].indexOf(QLatin1Char(':'));
    znt.settings().ServerName = args[1].left(colon);
    znt.settings().PathToBase = args[1].mid(colon + 1);
    znt.settings().UserName = args[2];
    znt.settings().Password = args[3];
    if (!znt.Connect())
        return 3;
    znt.CurrentExecutorCode = args[5].toInt();
    try {
        if (!znt.objectLock().take(args[4].toDouble(), znt.CurrentExecutorCode))
            return 4;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    std::printf("ready %lld\n", static_cast<long long>(znt.sessions().id()));
    std::fflush(stdout);
    return app.exec();
}
