// The document's sound players: the cache of one player per sound file its
// scripts name, the table of players started, and the beep.
#include "ui/window/document.h"

#include <QDir>
#include <QSet>

#include <algorithm>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "xaudio.h"

namespace {

constexpr double kBeepHertz = 800.0;
constexpr int kBeepMilliseconds = 200;

}  // namespace

QString Document::actionBaseFolder() const
{
    return m_untitled ? QDir::currentPath() : directoryPath();
}

QString Document::soundPath(const QString& base, const QString& file) const
{
    // A document may name a sound anywhere; an absolute name is taken as it
    // stands rather than glued under the document's folder.
    if (base.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return base + QLatin1Char('/') + file;
}

void Document::playSound(const QString& file, int repeat, int volume, bool exclusive, const QString& base)
{
    if (!m_soundsEnabled)
        return;
    const QString path = soundPath(base, file);
    if (exclusive)
        stopSounds(false);
    XAudio* player = m_playingSounds.value(path);
    if (!player) {
        player = m_soundCache.value(path);
        if (!player)
            player = createSoundPlayer(path);
        m_playingSounds.insert(path, player);
    }
    player->repeatCount = std::max(1, repeat);
    player->volume = std::clamp(volume, 0, 100);
    if (!player->play())
        stopSound(path);
}

void Document::stopSound(const QString& path)
{
    if (XAudio* player = m_playingSounds.value(path))
        player->stop();
}

void Document::stopSounds(bool finishedOnly)
{
    for (auto it = m_playingSounds.begin(); it != m_playingSounds.end();) {
        XAudio* player = it.value();
        if (finishedOnly && player && !player->isStopped()) {
            ++it;
            continue;
        }
        if (player) {
            player->stop();
            // Only the cache's own player outlives its release: one that
            // played across a rebuild of the cache is nobody else's.
            if (m_soundCache.value(it.key()) != player)
                delete player;
        }
        it = m_playingSounds.erase(it);
    }
}

void Document::updateSoundsCache()
{
    for (auto it = m_soundCache.cbegin(); it != m_soundCache.cend(); ++it)
        if (m_playingSounds.value(it.key()) != it.value())
            delete it.value();
    m_soundCache.clear();
    char* collected = doc_collect_action_scripts(m_core);
    const QString text = QString::fromUtf8(collected ? collected : "");
    mem_free(collected);
    if (text.isEmpty())
        return;
    const QString base = actionBaseFolder();
    const ActionScript script(0, text);
    for (const ActionEvent& event : script.events) {
        for (const ActionCommand& command : event.commands) {
            if (command.name != QLatin1String("play_sound") || command.parameters.isEmpty())
                continue;
            QString name = command.parameters.first();
            if (name.size() > 1 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            const QString path = soundPath(base, name);
            if (!m_soundCache.contains(path))
                m_soundCache.insert(path, createSoundPlayer(path));
        }
    }
}

void Document::releaseAllSounds()
{
    QSet<XAudio*> players;
    for (XAudio* player : qAsConst(m_playingSounds))
        players.insert(player);
    for (XAudio* player : qAsConst(m_soundCache))
        players.insert(player);
    players.remove(nullptr);
    m_playingSounds.clear();
    m_soundCache.clear();
    // Each player stops as it goes, without waiting for its sound to end.
    qDeleteAll(players);
    delete m_beepPlayer;
    m_beepPlayer = nullptr;
}

void Document::beep()
{
    if (!m_beepPlayer)
        m_beepPlayer = XAudioAlsa::tone(kBeepHertz, kBeepMilliseconds).release();
    m_beepPlayer->play();
}
