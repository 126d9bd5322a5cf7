#include "named_mutex.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

const char kBaseEditionId[] = "vkd";

namespace {

const char kMutexSuffix[] = "VeznaTech.app";
const int kMutexNameBytes = 1024; // with the terminating zero of the original buffer

} // namespace

QByteArray namedMutexName(const QString& targetProduct)
{
    QByteArray name;
    const QByteArray product = targetProduct.toLocal8Bit();
    if (!product.isEmpty() && product != kBaseEditionId)
        name = product + '-';
    name += kMutexSuffix;
    return name.left(kMutexNameBytes - 1);
}

NamedMutex::~NamedMutex()
{
    release();
}

bool NamedMutex::create(const QString& folder, const QByteArray& name)
{
    release();
    // A name may hold "/" (it comes from the version file): keep it one file.
    QByteArray fileName = name;
    fileName.replace('/', '_');
    m_path = folder + QLatin1Char('/') + QFile::decodeName(fileName) + QStringLiteral(".mutex");
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    ::flock(m_fd, LOCK_SH);
    return true;
}

void NamedMutex::release()
{
    if (m_fd < 0)
        return;
    // Whoever can take the marker alone after letting go was its last holder.
    ::flock(m_fd, LOCK_UN);
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool NamedMutex::isHeld() const
{
    return m_fd >= 0;
}

QString NamedMutex::path() const
{
    return m_path;
}
