#pragma once
// A provider database with one tariff and its periods, and an editor that
// records what it would show.
#include "EditorServices.h"
#include "EditorState.h"
#include "RatesmithProgram.h"
#include "TariffPeriods.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <QStringList>
#include <QUrl>

#include <vector>

namespace vantrel::ratesmith::test {

// Creates VNProvider.dat (in the test's data folder) with the tariff `name`:
// Abschlusstag 15, Grundgebühr 4.9, Verbindungsentgelt 0.019, free time
// 90,061 s with 3,661 s left, a free volume of 1.5 MB at basis 1024, the
// services values, SelbstAngelegtDatum when `ownTariff`, and the periods given.
QString makeProviderDatabase(const QString& name, const std::vector<TariffPeriod>& weekdays,
                             const std::vector<TariffPeriod>& weekends, bool ownTariff = false);

TariffPeriod wholeDay(const char* price = "0.0150");
TariffPeriod hoursOf(int beginn, int ende, const char* price = "0.0150");

EditorState testState(const QString& providerDatabase, const QString& hWndCaller = QString());

// Records every call; questions answer from the lists (default Yes / OK).
class RecordingServices : public EditorServices {
public:
    struct Shown { QString text; Icon icon; QString title; };
    void message(const QString& text, Icon icon, const QString& title) override { shown.push_back({text, icon, title}); }
    bool confirmOkCancel(const QString& text) override { asked << text; return okAnswer; }
    bool askYesNo(const QString& text) override { asked << text; return yesAnswer; }
    bool askQuestion(const QString& text, bool defaultNo) override
    {
        asked << text;
        questionDefaultNo << defaultNo;
        return questionAnswers.isEmpty() ? yesAnswer : questionAnswers.takeFirst();
    }
    QString chooseFolder(const QString& title) override { asked << title; return folderAnswer; }
    QString chooseTariffFile(const QString& startPath) override { asked << startPath; return fileAnswer; }
    bool openUrl(const QUrl& url) override { opened << url; return openResult; }
    bool sendNotice(const QString& handle, const QString& command) override;
    void tariffRenamed(const QString& from, const QString& to) override { renamed << from + "|" + to; }
    void notYetAvailable() override { ++notYet; }

    std::vector<Shown> shown;
    QStringList asked;
    QList<QUrl> opened;
    QStringList notices;   // "handle|command"
    QStringList renamed;   // "from|to"
    int notYet = 0;
    bool okAnswer = true;
    bool yesAnswer = true;
    bool openResult = true;
    bool deliverNotices = false;   // also send them through the command channel
    QList<bool> questionAnswers;   // askQuestion answers in order; then yesAnswer
    QList<bool> questionDefaultNo;
    QString folderAnswer, fileAnswer;
    // The texts shown so far, one string each.
    QStringList texts() const
    {
        QStringList t;
        for (const Shown& s : shown)
            t << s.text;
        return t;
    }
};

// Answers the editor's session request like a running counter with a logged-on user.
class FixedSession : public SessionSource {
public:
    std::optional<session::SessionInfo> requestSession() override
    {
        ++asked;
        if (!loggedOn)
            return std::nullopt;
        session::SessionInfo s;
        s.benutzername = QStringLiteral("Administrator");
        return s;
    }
    bool loggedOn = true;
    int asked = 0;
};

// Runs `work` on the modal widget of type W once it is shown (bounded).
template <typename W>
void whenShown(std::function<void(W*)> work)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, work] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            work(w);
        } else if (++*tries > 200) {
            timer->stop();
            timer->deleteLater();
            if (auto* m = QApplication::activeModalWidget())
                m->close();
        }
    });
    timer->start(20);
}

// Saves a picture of `w` into the test output folder.
void savePicture(QWidget* w, const QString& file);

// Shows `w` and serves events until its window is on the screen; false when it never came.
bool showOnScreen(QWidget* w);

} // namespace vantrel::ratesmith::test
