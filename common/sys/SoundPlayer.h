#pragma once
#include <QString>
#include <QStringList>

#include <memory>

namespace vantrel::sys {

// Plays a wave file (PlaySound with SND_ASYNC). The sound files are not always
// installed: a missing file plays nothing and is no error.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Returns whether a sound was started.
    virtual bool play(const QString& wavePath) = 0;
    virtual void stop() = 0;
};

// Qt Multimedia when it was available at build time; silent otherwise.
class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    bool play(const QString& wavePath) override;
    void stop() override;
    static bool multimediaAvailable();
    // The desktop has a sound output (the old "wave output device" test).
    static bool outputDeviceAvailable();
    static QtSoundPlayer& instance();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class RecordingSoundPlayer : public SoundPlayer {
public:
    bool play(const QString& wavePath) override
    {
        played.append(wavePath);
        return true;
    }
    void stop() override { ++stops; }
    QStringList played;
    int stops = 0;
};

} // namespace vantrel::sys
