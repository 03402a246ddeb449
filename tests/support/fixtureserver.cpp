/*
 * Answers HTTP requests on the loopback address from a table of prepared routes and records what
 * was asked. A new connection gets an empty buffer in m_heads, which fills until the blank line
 * ends the request head; then the path is recorded and announced, its route looked up and the
 * reply written. An entry in m_heads means that the connection still awaits its request. listen()
 * has to succeed before url() gives an address that can be reached, and the event loop must run
 * for anything to be answered.
 */
#include "tests/support/fixtureserver.h"

#include "tests/support/testfiles.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Checked only while the blank line is still missing; a connection that has sent more than this
// without one is aborted.
constexpr qsizetype MaxRequestHead = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 410:
        return "Gone";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// "GET /path HTTP/1.1" -> "/path"; "" when the line is not a request line.
QString requestPath(const QByteArray &head)
{
    // The query stays in the path: "GET /a?b=1 HTTP/1.1" gives "/a?b=1".
    const QByteArray line = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !parts[1].startsWith('/'))
        return {};
    return QString::fromLatin1(parts[1]);
}

} // namespace

quint16 closedPort()
{
    // Port 0 lets the system choose a free one. A result of 0 means that listening failed.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

FixtureServer::FixtureServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FixtureServer::onNewConnection);
}

FixtureServer::~FixtureServer()
{
    m_server.close();
    // Their last signals must not reach members already gone.
    for (QTcpSocket *socket : findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly)) {
        socket->disconnect(this);
        delete socket;
    }
}

bool FixtureServer::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 FixtureServer::port() const
{
    return m_server.serverPort();
}

QUrl FixtureServer::url(const QString &path) const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(port()) + path);
}

// Replaces an earlier route for the same path. Lookup compares the whole path with its query, so a
// route for "/a" does not answer "/a?b=1".
void FixtureServer::setRoute(const QString &path, const Route &route)
{
    m_routes.insert(path, route);
}

FixtureServer::Route &FixtureServer::serveFixture(const QString &path, const QString &fileName,
                                                  const QByteArray &contentType)
{
    Route route;
    route.body = fixtureBytes(u"pages/"_s + fileName);
    route.contentType = contentType;
    m_routes.insert(path, route);
    // The reference points into m_routes and holds only until the next insertion, so change the
    // route at once, as serveShopPages() does.
    return m_routes[path];
}

void FixtureServer::serveShopPages()
{
    serveFixture(u"/product_eucjp.html"_s, u"product_eucjp.html"_s, "text/html; charset=EUC-JP");
    serveFixture(u"/sjis.html"_s, u"sjis.html"_s, "text/html; charset=Shift_JIS");
    serveFixture(u"/red40.png"_s, u"red40.png"_s, "image/png");
    serveFixture(u"/slow.html"_s, u"bare.html"_s, "text/html; charset=utf-8").delayMs = 3000;
    serveFixture(u"/never.html"_s, u"bare.html"_s, "text/html").answer = Answer::Never;
}

void FixtureServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Makes the socket a direct child, which is how the destructor finds it.
        socket->setParent(this);
        m_heads.insert(socket, {});
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_heads.remove(socket);
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

void FixtureServer::onReadyRead(QTcpSocket *socket)
{
    const auto head = m_heads.find(socket);
    if (head == m_heads.end()) { // answered already: one request a connection
        socket->readAll();
        return;
    }
    // A head may arrive in pieces. Searching the whole buffer also finds a blank line split
    // between two reads.
    head->append(socket->readAll());
    if (!head->contains("\r\n\r\n")) {
        if (head->size() > MaxRequestHead)
            socket->abort();
        return;
    }
    // Path and head are copied out before erase() ends the iterator's life. The signal goes out
    // before the lookup in answer(), so a directly connected slot can still set the route for this
    // very request.
    const QString path = requestPath(*head);
    m_requestHeads.append(head->left(head->indexOf("\r\n\r\n")));
    m_heads.erase(head);
    m_requested.append(path);
    Q_EMIT requested(path);
    answer(socket, path);
}

void FixtureServer::answer(QTcpSocket *socket, const QString &path)
{
    const auto found = m_routes.constFind(path);
    Route route;
    if (found != m_routes.cend()) {
        route = *found;
    } else {
        route.status = 404;
        route.contentType = "text/plain";
        route.body = "not found";
    }
    switch (route.answer) {
    // The socket stays open until the client leaves or the server is destroyed.
    case Answer::Never:
        return;
    case Answer::Refuse:
        socket->abort();
        return;
    case Answer::Send:
        break;
    }
    if (route.delayMs <= 0)
        return send(socket, route);
    // The socket is the timer's context, so a client that leaves during the delay cancels the
    // answer. The route is captured by value; later changes to the table do not reach it.
    QTimer::singleShot(route.delayMs, socket, [socket, route] { send(socket, route); });
}

void FixtureServer::send(QTcpSocket *socket, const Route &route)
{
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) +
                       "\r\nContent-Type: " + route.contentType +
                       "\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    for (const auto &[name, value] : route.headers)
        reply += name + ": " + value + "\r\n";
    reply += "\r\n" + route.body;
    socket->write(reply);
    // Closes only after the bytes still waiting have been written.
    socket->disconnectFromHost();
}
