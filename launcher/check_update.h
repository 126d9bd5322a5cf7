// Asks the update service, within one second, whether a newer version of
// the product exists, and offers it to the user once per announced version.
#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The platform word of the request path and of the offered address. The
// update service files its answers under it, so it stays "windows" on
// every system.
extern const char kPlatformWord[];

class CheckUpdate : public QObject {
public:
    // rootAddress is the service's root; requests go below its "sw" folder.
    explicit CheckUpdate(const QString& rootAddress, QObject* parent = nullptr);
    ~CheckUpdate() override;

    // True when the service offers a version other than the installed one
    // with an http or https address; newVersion and url then hold the
    // offer. Nothing is asked for an empty locale.
    bool check(const QString& locale, const QString& product, const QString& platform, const QString& version,
               const QString& variant);
    // True when a reply that finished without error offers an update.
    bool parseReply(QNetworkReply* reply, const QString& version);

    QString newVersion;
    QString url;

    // The longest answer read; anything longer is refused unread.
    static const qint64 kMaxReplyBytes = 8192;
    // How long the start of the program may wait for the answer.
    static const int kWaitMs = 1000;

private:
    QString m_base;
    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr;
};

// The update step of the start: checks, then, for an offer not made
// before (remembered per locale and product before the user answers), asks
// whether to open its page. Yes opens exactly the offered address.
void offerUpdate(CheckUpdate* checker, const QString& locale, const QString& product, const QString& version,
                 const QString& variant, const QString& productName);
