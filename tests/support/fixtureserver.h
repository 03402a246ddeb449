#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <utility>

class QTcpSocket;

// A port of 127.0.0.1 on which nothing listens: taken from the system, then given back.
quint16 closedPort();

// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for the embedded-browser tests and benchmarks.
// Every route answers with fixed bytes; an answer can be held back, never sent, or the connection
// dropped at once. Unknown paths get a plain 404. Each connection carries one answer and is closed.
class FixtureServer final : public QObject
{
    Q_OBJECT

public:
    enum class Answer
    {
        Send,   // the bytes, after delayMs
        Never,  // keep the connection open and silent
        Refuse, // close the connection without a byte
    };

    struct Route
    {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        int status = 200;
        int delayMs = 0;
        Answer answer = Answer::Send;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    explicit FixtureServer(QObject *parent = nullptr);
    ~FixtureServer() override;

    bool listen();
    quint16 port() const;
    QUrl url(const QString &path) const;

    void setRoute(const QString &path, const Route &route);
    // Serves tests/fixtures/pages/<fileName> byte for byte; returns the route for further changes.
    Route &serveFixture(const QString &path, const QString &fileName, const QByteArray &contentType);
    // The shop pages every load test knows: /product_eucjp.html and /sjis.html in their charsets,
    // /red40.png, /slow.html (answered after 3 s) and /never.html (never answered).
    void serveShopPages();

    // Paths in the order the requests arrived (query included).
    QStringList requestedPaths() const { return m_requested; }
    // The whole head of each request (request line and header lines), in the same order.
    QList<QByteArray> requestHeads() const { return m_requestHeads; }
    qsizetype requestCount(const QString &path) const { return m_requested.count(path); }

Q_SIGNALS:
    void requested(const QString &path);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path);
    static void send(QTcpSocket *socket, const Route &route);

    QTcpServer m_server;
    QHash<QString, Route> m_routes;
    QHash<QTcpSocket *, QByteArray> m_heads; // connections still reading their request
    QStringList m_requested;
    QList<QByteArray> m_requestHeads;
};
