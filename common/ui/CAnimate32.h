#pragma once
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QMovie;
class QWidget;

namespace vantrel::ui {

// A silent clip played over and over in a small transparent child window while
// a long task runs (the connection list's "Read.bin", the counter's downloads).
// A clip that is missing or cannot be played leaves an empty window; the work
// goes on. The window goes with the instance.
class CAnimate32 {
public:
    CAnimate32();
    ~CAnimate32();
    CAnimate32(const CAnimate32&) = delete;
    CAnimate32& operator=(const CAnimate32&) = delete;

    // Creates the window in `parent` at the given pixels and opens the clip, which starts playing.
    void Create(QWidget* parent, const QString& clipFile, int left, int top, int width, int height);
    void AnimatePlay();
    void AnimateStop();
    // Stops the clip and removes the window.
    void Destroy();

    QWidget* window() const;
    bool playing() const;

private:
    QPointer<QLabel> m_window;
    std::unique_ptr<QMovie> m_movie;
};

} // namespace vantrel::ui
