#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QFrame;

namespace vantrel::sys { class Clock; }

namespace vantrel::targets {

// The found-connection notice: "Vantrel zeichnet die Verbindung auf..." with the
// target, the free time or volume left and the time since the last connection.
// Shown without taking the focus; closes itself after 7.5 s.
class frmFoundRNAConn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerMs = 7500;

    explicit frmFoundRNAConn(sys::Clock& clock, QWidget* parent = nullptr);
    ~frmFoundRNAConn() override;

    // The poll fills the texts (empty texts stay empty).
    void setTexts(const QString& conn, const QString& zone, const QString& lastConnection);
    // A click gives the foreground back to the window noted in the tag (its id as
    // decimal text); the counter passes how (ForceForeground).
    void setTag(const QString& tag) { m_tag = tag; }
    QString tag() const { return m_tag; }
    void setOnClick(std::function<void(const QString& tag)> f) { m_onClick = std::move(f); }

    QLabel* Label1;
    QLabel* txtConn;
    QLabel* txtZone;
    QLabel* txtLetzteVerbindung;
    QFrame* Line1;
    QFrame* Line2;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clicked();

    sys::Clock& m_clock;
    int m_timer = 0;   // Timer1
    QString m_tag;
    std::function<void(const QString&)> m_onClick;
};

} // namespace vantrel::targets
