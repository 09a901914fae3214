/*
 * Lets the user pick a backup folder and copies the logged-on user's connection database into it.
 * The first show queues activate, which loads the settings and opens the folder chooser when no
 * folder is stored. Sicherungsordner carries the folder from there or from Command3_Click to
 * Command1_Click, which makes the copy and closes the dialog. The chosen folder is saved at once,
 * the daily switch only on OK.
 */
#include "frmDatensicherung.h"

#include "../shell/LogOnValues.h"
#include "DialogTwips.h"
#include "ListOutput.h"

#include "conndb/ConnectionBackup.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"
#include "ui/cFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace vantrel::app::connlist {

namespace {

const QString kNotSet = QStringLiteral("(Noch nicht festgelegt)");
// Names both the source and the copy, so a restore needs no renaming.
const QString kFile = QStringLiteral("Vantrel530.mdb");

// Takes the closing slash off a folder for display: "/data/backup/" reads "/data/backup". Empty
// text stays empty.
QString withoutLastCharacter(const QString& text)
{
    return text.left(text.size() - 1);
}

} // namespace

// Settings, values, boxes and output are held by reference and must outlive the dialog; shownUser
// is copied.
frmDatensicherung::frmDatensicherung(settings::SettingsStore& settings, const LogOnValues& values,
                                     sys::MessageBoxService& boxes, ListOutput& output, const QString& shownUser,
                                     QWidget* parent)
    : QDialog(parent), m_settings(settings), m_values(values), m_boxes(boxes), m_output(output), m_shownUser(shownUser)
{
    setObjectName(QStringLiteral("frmDatensicherung"));
    setWindowTitle(QStringLiteral("Daten sichern"));
    // px rounds to whole pixels: 6810 twips give 454 and 3375 give 225.
    setFixedSize(px(6810), px(3375));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image2"));
    image->setGeometry(px(150), px(210), 32, 32);
    image->setPixmap(QIcon(QStringLiteral(":/vnres/Sichern_16_XP")).pixmap(32, 32));
    auto* label1 = new QLabel(QStringLiteral("Klicken Sie auf \"OK\", um jetzt die Datensicherung zu starten. Wenn Sie "
                                             "einen anderen Ordner für die Datensicherung wählen möchten, klicken Sie "
                                             "auf \"Durchsuchen...\"."),
                              this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wider than designed: the desktop's fonts are larger than the original's.
    label1->setGeometry(px(792), px(192), px(5900), px(760));
    lblBackupPath = new QLabel(kNotSet, this);
    lblBackupPath->setObjectName(QStringLiteral("lblBackupPath"));
    lblBackupPath->setWordWrap(true);
    lblBackupPath->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblBackupPath->setGeometry(px(360), px(1260), px(4536), px(816));
    const auto button = [this](const QString& name, const QString& text, int l, int t) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(px(l), px(t), px(1320), px(360));
        return b;
    };
    Command3 = button(QStringLiteral("Command3"), QStringLiteral("Durchsuchen..."), 4956, 1710);
    // The helper makes each button 88 pixels wide; this one gets 100 for its longer text.
    Command3->resize(px(1500), Command3->height());
    chkAutoBackup = new QCheckBox(QStringLiteral("Daten automatisch einmal täglich beim Beenden von Vantrel sichern"), this);
    chkAutoBackup->setObjectName(QStringLiteral("chkAutoBackup"));
    chkAutoBackup->setGeometry(px(180), px(2412), px(6600), px(260));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("OK"), 3924, 2868);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Abbrechen"), 5340, 2868);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmDatensicherung::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &frmDatensicherung::Command3_Click);

    // Load: placed as the original placed it; Tahoma; the group box.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + int((s.width() - px(6888)) / 2.6), s.top() + int((s.height() - px(3684)) / 2.7));
    }
    if (m_values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    m_frame = std::make_unique<ui::cFrame>();
    if (m_values.fSmallFonts)
        m_frame->Create(this, 10, 64, 434, 87, QStringLiteral("Sichern in"));
    else
        m_frame->Create(this, 14, 80, 540, 108, QStringLiteral("Sichern in"));
    // The frame is created after the controls and would lie above them; lowering it keeps the path
    // label and the browse button visible and clickable.
    m_frame->hWndFrame->lower();
}

// Defined here because the header only forward-declares cFrame, and unique_ptr needs the full type
// to delete it.
frmDatensicherung::~frmDatensicherung() = default;

void frmDatensicherung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance after hiding and showing. Loading the settings once
    // keeps a later one from undoing a changed check box or reopening the chooser.
    if (!m_activated) {
        m_activated = true;
        // After the dialog is on the screen, so that the chooser lies over it.
        QTimer::singleShot(0, this, &frmDatensicherung::activate);
    }
}

void frmDatensicherung::activate()
{
    const QString cs = m_values.sSectionCurrentSettings;
    // A setting that was never saved counts as on; a stored value other than "1" clears the box.
    chkAutoBackup->setChecked(m_settings.get(cs, QStringLiteral("MakeDailyBackup"), QStringLiteral("1")) == QLatin1String("1"));
    Sicherungsordner = m_settings.get(cs, QStringLiteral("BackupPath"));
    if (!Sicherungsordner.isEmpty())
        lblBackupPath->setText(Sicherungsordner);
    else
        Command3_Click();
}

void frmDatensicherung::Command3_Click()
{
    const std::optional<QString> folder = m_output.chooseFolder(
        this, QStringLiteral("Wählen Sie den Ordner, in den die aktuellen Vantrel-Daten gesichert werden sollen."));
    // Cancelling keeps a folder chosen earlier. With none there is nothing to back up to, so the
    // whole dialog closes, also when the chooser came up by itself on the first show.
    if (!folder || folder->isEmpty()) {
        if (Sicherungsordner.isEmpty())
            reject();
        return;
    }
    Sicherungsordner = *folder;
    lblBackupPath->setText(Sicherungsordner);
    // Stored straight away, so the new folder stays even if the dialog is then cancelled.
    m_settings.save(m_values.sSectionCurrentSettings, QStringLiteral("BackupPath"), Sicherungsordner);
}

void frmDatensicherung::Command1_Click()
{
    // Asked only while an administrator views another user's list, because the backup takes the
    // own database all the same. A refusal leaves the dialog open with nothing saved.
    if (!m_shownUser.isEmpty() && m_values.isAdministrator()) {
        const auto answer = m_boxes.questionOkCancel(
            QStringLiteral("Bitte beachten Sie, dass Ihre eigene Verbindungsdatenbank gesichert wird, nicht die des "
                           "Benutzers '")
                + m_shownUser + QStringLiteral("', dessen Verbindungen gerade angezeigt werden."),
            QString(), sys::MessageBoxService::Icon::Information, this);
        if (answer != sys::MessageBoxService::Answer::Ok)
            return;
    }
    // Override cursors stack, so the error path and the success path each restore once, and before
    // their message box so that it doesn't show the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Saved before the copy, so the daily switch holds even when this backup fails.
    m_settings.save(m_values.sSectionCurrentSettings, QStringLiteral("MakeDailyBackup"),
                    chkAutoBackup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The stored BackupPath was written before this and keeps the chooser's form. The slash is
    // needed for joining the file name and is taken off again in the final message.
    if (!Sicherungsordner.endsWith(QLatin1Char('/')))
        Sicherungsordner += QLatin1Char('/');
    try {
        // The source is the log-on folder, not the shown user's; it is joined without a separator,
        // so sDatenordner must already end in a slash.
        conndb::backupConnectionDatabase(m_values.sDatenordner + kFile, m_values.databaseKey, Sicherungsordner + kFile);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        m_boxes.critical(QStringLiteral("Folgender Fehler ist bei der Datensicherung aufgetreten: ") + e.description()
                             + QStringLiteral(".\n\nDie Daten konnten nicht gesichert werden!"),
                         QString(), this);
        // A failed copy closes the dialog as rejected; another attempt needs the dialog opened
        // again.
        reject();
        return;
    }
    QApplication::restoreOverrideCursor();
    // Hides the dialog before the report, which is why the message box belongs to the parent
    // window instead.
    accept();
    m_boxes.information(QStringLiteral("Datensicherung erfolgreich durchgeführt!\n\nZielordner: ")
                            + withoutLastCharacter(Sicherungsordner) + QStringLiteral("\nGesicherte Datei: ") + kFile
                            + QStringLiteral("\n\nWenn Sie die Sicherungskopie später wiederherstellen\nund in Vantrel "
                                             "verwenden möchten, kopieren Sie\ndiese Datei in den Vantrel-Programmordner\n"
                                             "(also in ")
                            + withoutLastCharacter(m_values.sDatenordner) + QStringLiteral(") zurück."),
                        QString(), parentWidget());
}

} // namespace vantrel::app::connlist
