/*
 * Asks a web server whether it offers a version other than the given one and, if so, lets the user
 * open the offered page. The request runs inside a local event loop, so the caller waits for the
 * answer while its thread still handles events. The answer is then filtered and read line by line,
 * and the checker's version and address change only when all of it is accepted. The offering step
 * uses those two values after a successful check, and remembers the version in the settings before
 * it asks.
 */
#include "check_update.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

// Serves both as a path segment of the request and as the platform value added to the offered
// page's query.
const char kPlatformWord[] = "windows";

namespace {

// The host is required as well as the scheme, so a text such as "https:page" is refused.
bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

CheckUpdate::CheckUpdate(const QString& rootAddress, QObject* parent)
    : QObject(parent)
    , m_base(rootAddress + QStringLiteral("/sw"))
    , m_network(new QNetworkAccessManager(this))
{
}

CheckUpdate::~CheckUpdate()
{
    // A reply outlives the check that fetched it: it is deleted here or when the next request is
    // sent.
    delete m_reply;
}

// Blocks for up to about kWaitMs; the checker must stay alive meanwhile, as the local loop may run
// other code. Locale "en", product "p", platform "windows" and version "1.2" ask for
// en/p/windows/info_1.2.php below the base.
bool CheckUpdate::check(const QString& locale, const QString& product, const QString& platform,
                        const QString& version, const QString& variant)
{
    if (locale.isEmpty())
        return false;
    // One pass, so that a value holding "%1" is not filled again.
    QUrl address(QStringLiteral("%1/%2/%3/%4/info_%5.php").arg(m_base, locale, product, platform, version));
    if (!variant.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("variant"), variant);
        address.setQuery(query);
    }
    QNetworkRequest request(address);
    // The answer is taken from the address asked, never from where it sends.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    delete m_reply;
    m_reply = m_network->get(request);

    QString refusal;
    QNetworkReply* reply = m_reply;
    auto tooLarge = [reply, &refusal](qint64 bytes) {
        if (bytes <= kMaxReplyBytes || !refusal.isEmpty())
            return;
        // Set before the abort, which can emit signals that come back here; the test above then
        // returns at once. The abort also finishes the reply, and that ends the wait.
        refusal = QStringLiteral("CheckUpdate reply too large: %1 bytes").arg(bytes);
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, tooLarge] {
        // A missing length header reads as 0 and passes; the progress count below still catches a
        // body that grows too large.
        tooLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [tooLarge](qint64 received, qint64) { tooLarge(received); });

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(kWaitMs);
    // A reply that has already finished would not signal again, and the loop would run until the
    // timer.
    if (!reply->isFinished())
        loop.exec();
    // Tested first, because an aborted reply also counts as finished and would otherwise be
    // reported as a plain network error.
    if (!refusal.isEmpty()) {
        qDebug().noquote() << refusal;
        return false;
    }
    if (!reply->isFinished()) {
        // Whatever has arrived may end half-way through a line.
        qDebug().noquote() << QStringLiteral("CheckUpdate no complete reply within %1 ms").arg(kWaitMs);
        // Stops the transfer while refusal still exists, since the connected lambdas hold a
        // reference to that local.
        reply->abort();
        return false;
    }
    return parseReply(reply, version);
}

bool CheckUpdate::parseReply(QNetworkReply* reply, const QString& version)
{
    if (!reply)
        return false;
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << QStringLiteral("CheckUpdate reply error %1").arg(int(reply->error()));
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that the reply carries no HTTP status. Redirects end here too, as they are
    // not followed.
    if (status != 0 && status != 200) {
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        qDebug().noquote() << (target.isEmpty() ? QStringLiteral("CheckUpdate reply status %1").arg(status)
                                                : QStringLiteral("CheckUpdate redirect not followed: %1")
                                                      .arg(target.toString()));
        return false;
    }
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!type.isEmpty() && !type.startsWith(QLatin1String("text/"), Qt::CaseInsensitive)) {
        qDebug().noquote() << QStringLiteral("CheckUpdate reply type refused: %1").arg(type);
        return false;
    }
    // One byte more than the limit is requested, to tell a body of exactly the limit, which
    // passes, from a longer one.
    QByteArray bytes = reply->read(kMaxReplyBytes + 1);
    if (bytes.size() > kMaxReplyBytes) {
        qDebug().noquote() << QStringLiteral("CheckUpdate reply too large");
        return false;
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);

    QString offered;
    QString address;
    bool haveVersion = false;
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    // The name stops at the first "=", so "url=a=b" gives the value "a=b". If a name is repeated,
    // the last line wins.
    static const QRegularExpression pair(QStringLiteral("^(\\w+)=(.*)$"));
    for (const QString& line : QString::fromLatin1(bytes).split(lineBreaks, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pair.match(line);
        if (!match.hasMatch())
            continue;
        if (match.captured(1) == QLatin1String("new_version")) {
            offered = match.captured(2);
            haveVersion = true;
        } else if (match.captured(1) == QLatin1String("url")) {
            address = match.captured(2);
        }
    }
    if (!haveVersion) {
        qDebug().noquote() << QStringLiteral("CheckUpdate reply offers no version");
        return false;
    }
    // The texts are compared for equality only, with no notion of newer or older.
    if (offered == version)
        return false;
    if (address.isEmpty()) {
        qDebug().noquote() << QStringLiteral("CheckUpdate reply offers no address");
        return false;
    }
    // Only a web page is ever handed to the desktop: any other address in
    // an unauthenticated answer could start a program.
    if (!isWebAddress(QUrl(address, QUrl::StrictMode))) {
        qDebug().noquote() << QStringLiteral("CheckUpdate offered address refused: %1").arg(address);
        return false;
    }
    newVersion = offered;
    url = address;
    return true;
}

void offerUpdate(CheckUpdate* checker, const QString& locale, const QString& product, const QString& version,
                 const QString& variant, const QString& productName)
{
    if (!checker->check(locale, product, QString::fromLatin1(kPlatformWord), version, variant))
        return;
    // The offered query stays as written ("a=b=c" is not re-encoded).
    QUrl offered(checker->url, QUrl::StrictMode);
    // A query "a=b" becomes "a=b&platform=windows"; with none, it is just "platform=windows".
    QString query = offered.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        query += QLatin1Char('&');
    offered.setQuery(query + QStringLiteral("platform=") + QString::fromLatin1(kPlatformWord), QUrl::StrictMode);
    const QString address = offered.toString(QUrl::FullyEncoded);
    // A query that strict parsing refuses leaves an invalid URL, whose text is empty. Returning
    // here keeps the version from being remembered without a question.
    if (address.isEmpty())
        return;

    QSettings remembered(QStringLiteral("Lumetrix"), QStringLiteral("Update"));
    // Each pair of locale and product has its own entry, holding just the last version offered.
    const QString key = QStringLiteral("%1/%2/version").arg(locale, product);
    const QString before = remembered.value(key).toString();
    if (!before.isEmpty() && before == checker->newVersion)
        return;
    // Remembered before the answer: whatever it is, this version is not
    // offered again.
    remembered.setValue(key, checker->newVersion);
    // Written out now, since the dialog below may stay open for long.
    remembered.sync();

    QMessageBox question(QMessageBox::Question, productName,
                         QCoreApplication::translate("CheckUpdate", "lic_update_question"),
                         QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
