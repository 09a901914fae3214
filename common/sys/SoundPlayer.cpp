/*
 * Plays one wave file at a time through a single QSoundEffect, or nothing when built without Qt
 * Multimedia. play() and stop() share that effect, so a new sound cuts off the one before it.
 */
#include "sys/SoundPlayer.h"

#include <QFileInfo>
#include <QUrl>

#ifdef VANTREL_HAVE_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#endif

namespace vantrel::sys {

struct QtSoundPlayer::Impl {
#ifdef VANTREL_HAVE_MULTIMEDIA
    std::unique_ptr<QSoundEffect> effect;
#endif
};

QtSoundPlayer::QtSoundPlayer() : d(std::make_unique<Impl>()) {}
// Defaulted here rather than in the header because unique_ptr can delete Impl only where its
// definition is complete.
QtSoundPlayer::~QtSoundPlayer() = default;

bool QtSoundPlayer::multimediaAvailable()
{
#ifdef VANTREL_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

bool QtSoundPlayer::outputDeviceAvailable()
{
#ifdef VANTREL_HAVE_MULTIMEDIA
    return !QMediaDevices::audioOutputs().isEmpty();
#else
    return false;
#endif
}

bool QtSoundPlayer::play(const QString& wavePath)
{
    // The wave files are not part of every installation: a missing one is silent.
    if (wavePath.isEmpty() || !QFileInfo(wavePath).isFile())
        return false;
#ifdef VANTREL_HAVE_MULTIMEDIA
    // Created on the first play(), so until then stop() finds no effect and does nothing.
    if (!d->effect)
        d->effect = std::make_unique<QSoundEffect>();
    d->effect->stop();
    d->effect->setSource(QUrl::fromLocalFile(QFileInfo(wavePath).absoluteFilePath()));
    d->effect->play();
    return true;
#else
    return false;
#endif
}

void QtSoundPlayer::stop()
{
#ifdef VANTREL_HAVE_MULTIMEDIA
    if (d->effect)
        d->effect->stop();
#endif
}

QtSoundPlayer& QtSoundPlayer::instance()
{
    static QtSoundPlayer player;
    return player;
}

} // namespace vantrel::sys
