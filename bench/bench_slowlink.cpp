// A posting over a slow link to the database server: a receipt of 500 units (SP_SB_RKDSHRZ) posted
// through a local TCP proxy that holds every packet for half a millisecond each way (1 ms round
// trips, as a workstation on the hospital's network sees its server). Target: under 1 s a posting.
// Counter round_trips: the times a posting waited for the server (a send of the client after an
// answer of the server), the figure that the link's delay multiplies.
// The server is the one OSTREL_TEST_SERVER names (scripts/bench.sh starts a throwaway cluster when
// it is unset); without one the figures are skipped with a message.
#include "HisConnection.h"
#include "HisDb.h"
#include "ReceiptWork.h"
#include "ServerService.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Forwards the connections made to a TCP port of the loopback to the server's Unix socket, each
// packet held for `oneWay` in each direction, and counts the round trips of the clients.
class DelayingProxy
{
public:
    DelayingProxy(const QByteArray &socketPath, std::chrono::microseconds oneWay)
        : m_socketPath(socketPath), m_oneWay(oneWay)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("the proxy cannot listen on the loopback");
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~DelayingProxy()
    {
        m_stop = true;
        m_acceptor.join();
        for (std::thread &pump : m_pumps)
            pump.join();
        close(m_listener);
    }
    int port() const { return m_port; }
    qint64 roundTrips() const { return m_roundTrips; }

private:
    struct Link
    {
        int client = -1;
        int server = -1;
        std::atomic<bool> serverSpokeLast{true};
        ~Link()
        {
            close(client);
            close(server);
        }
    };

    void acceptLoop()
    {
        while (!m_stop) {
            pollfd listening{m_listener, POLLIN, 0};
            if (poll(&listening, 1, 50) <= 0)
                continue;
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, m_socketPath.constData(), sizeof address.sun_path);
            if (connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                close(client);
                close(server);
                continue;
            }
            const int on = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto link = std::make_shared<Link>();
            link->client = client;
            link->server = server;
            m_pumps.emplace_back([this, link] { pump(*link, true); });
            m_pumps.emplace_back([this, link] { pump(*link, false); });
        }
    }

    // One direction of a link: reads what comes, writes it on once it has waited its delay.
    void pump(Link &link, bool fromClient)
    {
        const int from = fromClient ? link.client : link.server;
        const int to = fromClient ? link.server : link.client;
        struct Packet
        {
            Clock::time_point due;
            QByteArray bytes;
        };
        std::deque<Packet> held;
        bool open = true;
        while (!m_stop && (open || !held.empty())) {
            const auto now = Clock::now();
            while (!held.empty() && held.front().due <= now) {
                const QByteArray &bytes = held.front().bytes;
                for (qsizetype sent = 0; sent < bytes.size();) {
                    const ssize_t n = write(to, bytes.constData() + sent, size_t(bytes.size() - sent));
                    if (n <= 0) {
                        shutdown(from, SHUT_RDWR);
                        return;
                    }
                    sent += n;
                }
                held.pop_front();
            }
            if (!open) {
                if (held.empty())
                    break;
                std::this_thread::sleep_until(held.front().due);
                continue;
            }
            auto wait = std::chrono::microseconds(50000);
            if (!held.empty())
                wait = std::chrono::duration_cast<std::chrono::microseconds>(held.front().due - Clock::now());
            if (wait.count() < 0)
                wait = {};
            const timespec timeout{time_t(wait.count() / 1000000), long(wait.count() % 1000000) * 1000};
            pollfd reading{from, POLLIN, 0};
            if (ppoll(&reading, 1, &timeout, nullptr) <= 0)
                continue;
            char buffer[65536];
            const ssize_t n = read(from, buffer, sizeof buffer);
            if (n <= 0) {
                open = false;
                continue;
            }
            if (fromClient) {
                if (link.serverSpokeLast.exchange(false))
                    ++m_roundTrips;
            } else {
                link.serverSpokeLast = true;
            }
            held.push_back({Clock::now() + m_oneWay, QByteArray(buffer, qsizetype(n))});
        }
        shutdown(to, SHUT_WR);
    }

    QByteArray m_socketPath;
    std::chrono::microseconds m_oneWay;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_roundTrips{0};
    std::thread m_acceptor;
    std::vector<std::thread> m_pumps; // touched by the acceptor only, joined after it
};

// The server's Unix socket of a service that names its folder.
QByteArray socketOf(const ServerService &service)
{
    const QStringList sockets =
        QDir(service.host).entryList({QStringLiteral(".s.PGSQL.*")}, QDir::System | QDir::Hidden);
    for (const QString &name : sockets)
        if (!name.endsWith(QLatin1String(".lock")) &&
            (service.port == 0 || name == QStringLiteral(".s.PGSQL.%1").arg(service.port)))
            return QDir(service.host).filePath(name).toLocal8Bit();
    return {};
}

struct SlowLink
{
    std::unique_ptr<TestServer> server;
    std::unique_ptr<HisConnection> direct; // enters the receipts, at the socket's speed
    std::unique_ptr<DelayingProxy> proxy;
    std::unique_ptr<HisConnection> slow; // posts them through the proxy
    QString missing;

    static SlowLink &get()
    {
        static SlowLink link;
        return link;
    }
    void release()
    {
        slow.reset();
        proxy.reset();
        direct.reset();
        server.reset();
    }

private:
    SlowLink()
    {
        if (TestServer::runService().isEmpty()) {
            missing = QStringLiteral("No database server: OSTREL_TEST_SERVER is unset (scripts/bench.sh "
                                     "starts one)");
            return;
        }
        try {
            HisDb::install();
            server = std::make_unique<TestServer>();
            HisDb::createServerDatabase(server->service(), true);
            direct = server->connect();
            ReceiptWork::insertAssetNames(*direct, 1);
            std::optional<ServerService> service = ServerService::parse(server->service());
            const QByteArray socketPath = service ? socketOf(*service) : QByteArray();
            if (socketPath.isEmpty()) {
                missing = QStringLiteral("The server's service names no socket folder: ") + server->service();
                return;
            }
            proxy = std::make_unique<DelayingProxy>(socketPath, std::chrono::microseconds(500));
            service->host = QStringLiteral("127.0.0.1");
            service->port = proxy->port();
            slow = std::make_unique<HisConnection>();
            slow->open(service->text());
        } catch (const std::exception &e) {
            missing = QStringLiteral("The slow link could not be made: ") + QString::fromUtf8(e.what());
            slow.reset();
        }
    }
};

} // namespace

// TARGET: BM_PostReceiptOverASlowLink time < 1s
static void BM_PostReceiptOverASlowLink(benchmark::State &state)
{
    SlowLink &link = SlowLink::get();
    if (!link.slow) {
        state.SkipWithError(link.missing.toUtf8().constData());
        return;
    }
    state.SetLabel("target: <1 s");
    constexpr int kUnits = 500;
    qint64 roundTrips = 0;
    try {
        const int asset = ReceiptWork::kClientAsset + 1;
        for (auto _ : state) {
            state.PauseTiming();
            const qint64 id = ReceiptWork::enterReceipt(*link.direct, 1, kUnits, asset, true);
            const qint64 before = link.proxy->roundTrips();
            state.ResumeTiming();
            ReceiptWork::postReceipt(*link.slow, id);
            roundTrips += link.proxy->roundTrips() - before;
        }
    } catch (const std::exception &e) {
        link.slow->rollback();
        state.SkipWithError(e.what());
        return;
    }
    state.counters["round_trips"] = double(roundTrips) / double(state.iterations());
    state.counters["units"] = kUnits;
}
BENCHMARK(BM_PostReceiptOverASlowLink)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SlowLink::get().release();
    return 0;
}
