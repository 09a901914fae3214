/*
 * Plays a clip through a QLabel that belongs to the parent widget while the QMovie belongs to the
 * instance, so either side may go first; the QPointer tells whether the label still exists.
 */
#include "CAnimate32.h"

#include <QFileInfo>
#include <QLabel>
#include <QMovie>

namespace vantrel::ui {

CAnimate32::CAnimate32() = default;

CAnimate32::~CAnimate32()
{
    Destroy();
}

void CAnimate32::Create(QWidget* parent, const QString& clipFile, int left, int top, int width, int height)
{
    Destroy();
    m_window = new QLabel(parent);
    m_window->setObjectName(QStringLiteral("SysAnimate32"));
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_window->setAlignment(Qt::AlignCenter);
    m_window->setGeometry(left, top, width, height);
    // A child added to an already visible parent stays hidden until it is shown.
    m_window->show();
    if (QFileInfo(clipFile).isFile()) {
        m_movie = std::make_unique<QMovie>(clipFile);
        if (m_movie->isValid()) {
            m_window->setMovie(m_movie.get());
            m_movie->start();   // plays at once, over and over
        } else {
            m_movie.reset();
        }
    }
}

void CAnimate32::AnimatePlay()
{
    if (m_movie && m_movie->state() != QMovie::Running)
        m_movie->start();
}

void CAnimate32::AnimateStop()
{
    if (m_movie)
        m_movie->stop();
}

void CAnimate32::Destroy()
{
    AnimateStop();
    if (m_window) {
        // The label lets go of the movie and is deleted before the movie is released; if the
        // parent has already deleted the label, only the movie is left to free.
        m_window->setMovie(nullptr);
        delete m_window.data();
    }
    m_window.clear();
    m_movie.reset();
}

QWidget* CAnimate32::window() const
{
    return m_window.data();
}

bool CAnimate32::playing() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

} // namespace vantrel::ui
