/*
 * Shows the pending updates, lets an UpdateRun carry them out and reports the result in the same
 * window. present() either waits for a click or starts at once in a minimized window; both ways
 * lead to startDownloads(). From there the run's signals drive the labels and the progress bar
 * until finished() turns the window into a result notice. The notice closes itself after a while,
 * and closeEvent() stores whether the user wants it again.
 */
#include "frmTarifupdate.h"

#include "UpdateRun.h"

#include "settings/SettingsStore.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::online {

frmTarifupdate::frmTarifupdate(UpdateRun* run, UpdateApplyPort& port, settings::SettingsStore& settings,
                               QString userKey, QWidget* parent)
    : QDialog(parent), m_run(run), m_port(port), m_settings(settings), m_userKey(std::move(userKey))
{
    // The dialog takes ownership, so the run is destroyed with it and the raw pointer stays valid
    // for the dialog's lifetime.
    run->setParent(this);
    setObjectName(QStringLiteral("frmTarifupdate"));
    setWindowTitle(QStringLiteral("Vantrel aktualisieren"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(500, 364);

    imgUpdate = new QLabel(this);
    imgUpdate->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    Label1 = new QLabel(QStringLiteral("Folgende Updates sind für Vantrel verfügbar und können aus dem Internet "
                                       "übertragen werden:"),
                        this);
    Label1->setWordWrap(true);
    Liste = new QTreeWidget(this);
    Liste->setAccessibleName(QStringLiteral("Verfügbare Updates"));
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setHeaderHidden(true);
    Liste->setRootIsDecorated(false);
    Liste->setSelectionMode(QAbstractItemView::NoSelection);   // the list only displays
    Liste->setFocusPolicy(Qt::NoFocus);
    const QIcon rowIcon = style()->standardIcon(QStyle::SP_ArrowDown);
    // Each item adds itself to the tree, which then owns it, so the pointer is not kept.
    for (const UpdateJob& job : run->downloads().jobs)
        new QTreeWidgetItem(Liste, {jobListText(job)}, 0);
    for (int i = 0; i < Liste->topLevelItemCount(); ++i)
        Liste->topLevelItem(i)->setIcon(0, rowIcon);
    Label2 = new QLabel(QStringLiteral("Durch diese Updates bleibt Vantrel auf dem aktuellen Stand. Klicken Sie auf "
                                       "\"Aktualisieren\", um die Updates aus dem Internet herunterzuladen und sie in "
                                       "Vantrel zu integrieren."),
                        this);
    Label2->setWordWrap(true);
    lblAbbruchHinweis = new QLabel(
        QStringLiteral("Hinweis: Wenn Sie Tarif-Updates abbrechen oder die Verbindung währenddessen trennen, werden die "
                       "abgebrochenen Tarif-Updates bei der nächsten Verbindung automatisch fortgesetzt. Sie können "
                       "daher die Verbindung jederzeit trennen."),
        this);
    lblAbbruchHinweis->setWordWrap(true);
    DownloadProgress = new QProgressBar(this);
    DownloadProgress->setTextVisible(false);
    lblDownloaded = new QLabel(this);
    lblGesamtstatus = new QLabel(this);
    chkErfolgreichHinweis = new QCheckBox(QStringLiteral("Diesen Hinweis nach jedem Tarif-Update anzeigen"), this);
    chkErfolgreichHinweis->setChecked(true);
    // These belong to the later phases: startDownloads() shows the progress widgets, and
    // finished() decides about the check box.
    for (QWidget* w : {static_cast<QWidget*>(DownloadProgress), static_cast<QWidget*>(lblDownloaded),
                       static_cast<QWidget*>(lblGesamtstatus), static_cast<QWidget*>(chkErfolgreichHinweis)})
        w->hide();
    Command2 = new QPushButton(QStringLiteral("Aktualisieren"), this);
    Command2->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Abbrechen"), this);

    auto* text = m_text = new QVBoxLayout;
    text->addWidget(Label1);
    text->addWidget(Liste, 1);
    text->addWidget(Label2);
    text->addWidget(lblAbbruchHinweis);
    text->addWidget(DownloadProgress);
    text->addWidget(lblDownloaded);
    text->addWidget(lblGesamtstatus);
    text->addWidget(chkErfolgreichHinweis);
    auto* top = new QHBoxLayout;
    top->addWidget(imgUpdate, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, &frmTarifupdate::startDownloads);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // One minute, started only by finished() when it shows the notice. A running download is not
    // closed by it.
    tmrSchliessen.setSingleShot(true);
    tmrSchliessen.setInterval(60000);
    connect(&tmrSchliessen, &QTimer::timeout, this, &QWidget::close);

    // In entry-counting mode the bar spans the whole run, so a new entry must not reset it.
    connect(run, &UpdateRun::entryStarted, this, [this](int, const QString& listText) {
        Label1->setText(listText);
        lblDownloaded->setText(QStringLiteral("Download vorbereiten..."));
        if (!m_countEntries) {
            DownloadProgress->setMaximum(100);
            DownloadProgress->setValue(0);
        }
    });
    connect(run, &UpdateRun::processing, this, [this] { lblDownloaded->setText(QStringLiteral("Update verarbeiten...")); });
    connect(run, &UpdateRun::progress, this, [this](qint64 received, qint64 total) {
        // The bar takes int values, so both numbers are divided by ten to leave room for large
        // files: 250000 of 1000000 bytes become 25000 of 100000, the same quarter. Without a known
        // total the bar stays as it is.
        if (!m_countEntries && total > 0) {
            DownloadProgress->setMaximum(int(total / 10));
            DownloadProgress->setValue(int(received / 10));
        }
        const QLocale german(QLocale::German, QLocale::Germany);
        // German number format groups the digits, so 1234567 reads "1.234.567". A negative total
        // is shown as 0.
        lblDownloaded->setText(german.toString(received) + QStringLiteral(" von ")
                               + german.toString(std::max<qint64>(total, 0)) + QStringLiteral(" Bytes von ")
                               + m_run->downloads().server.host + QStringLiteral(" übertragen"));
    });
    connect(run, &UpdateRun::entryDone, this, [this](int done, int count) {
        if (count > 1)
            lblGesamtstatus->setText(QStringLiteral("%1 von %2 Updates verarbeitet").arg(done).arg(count));
        // In byte mode the bar returns to zero, ready for the next file.
        DownloadProgress->setValue(m_countEntries ? done : 0);
    });
    connect(run, &UpdateRun::finished, this, &frmTarifupdate::finished);
}

frmTarifupdate::~frmTarifupdate() = default;

QString frmTarifupdate::section() const { return m_userKey + QStringLiteral("Internet"); }

// With askFirst the list waits in the foreground for "Aktualisieren". Otherwise the run starts
// minimized, and finished() brings the window up only if there is something to report.
void frmTarifupdate::present(bool askFirst)
{
    if (askFirst) {
        show();
        raise();
        activateWindow();
        Command2->setFocus();
        return;
    }
    showMinimized();
    startDownloads();
}

// Switches the window from the list to the progress view and starts the run. A call during a
// running update does nothing, so the view is not reset midway.
void frmTarifupdate::startDownloads()
{
    if (m_run->running())
        return;
    for (QWidget* w : {static_cast<QWidget*>(imgUpdate), static_cast<QWidget*>(Liste),
                       static_cast<QWidget*>(Command2), static_cast<QWidget*>(lblAbbruchHinweis),
                       static_cast<QWidget*>(Label2)})
        w->hide();
    const int count = m_run->count();
    // Many entries: the bar counts entries; few: it shows the bytes of each file.
    m_countEntries = count > 2;
    // One more than the number of entries, so the bar is not yet full after the last one: with 5
    // entries it stands at 5 of 6 until finished() hides it. With 1 or 2 entries, 100 is only a
    // start value that the byte counts replace.
    DownloadProgress->setMaximum(m_countEntries ? count + 1 : 100);
    DownloadProgress->setValue(0);
    DownloadProgress->show();
    lblDownloaded->show();
    lblGesamtstatus->setVisible(count > 1);
    resize(387, 222);
    // Comes last, so that the run's signals find the bar and the labels already set up.
    m_run->start();
}

// Reuses Label1 and Label2 for the result: Label2 becomes a bold headline and Label1 holds the
// explanation. The image was hidden at the start and returns with a tick or a warning sign.
void frmTarifupdate::finished(bool ok)
{
    DownloadProgress->hide();
    lblDownloaded->hide();
    lblGesamtstatus->hide();
    imgUpdate->setPixmap(style()
                             ->standardIcon(ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning)
                             .pixmap(32, 32));
    imgUpdate->show();
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Command1->setText(QStringLiteral("OK"));
    if (ok) {
        Label2->setText(QStringLiteral("Updates erfolgreich durchgeführt!"));
        Label1->setText(QStringLiteral("Sämtliche verfügbaren Updates wurden erfolgreich übertragen. Vantrel wurde mit "
                                       "den neuen Updates aktualisiert.\nIhre Vantrel-Tarife sind damit nun auf dem "
                                       "neuesten Stand."));
    } else {
        // A failed job stops the run: the user learns which day comes again.
        Label2->setText(QStringLiteral("Updates nicht vollständig durchgeführt!"));
        // The failure text is appended after arg() has filled in the date, so a percent sign in it
        // is not taken for a placeholder.
        Label1->setText(QStringLiteral("Die Updates ab dem %1 konnten nicht übernommen werden und werden bei der "
                                       "nächsten Update-Überprüfung erneut übertragen.\n\n")
                            .arg(QLocale(QLocale::German, QLocale::Germany).toString(m_run->failedDay(),
                                                                                      QStringLiteral("dd.MM.yyyy")))
                        + QString(m_run->failure()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
    // Label2 above Label1, as the completion shows them.
    m_text->removeWidget(Label2);
    // Removing a widget from a layout does not delete it, so it can go straight back in at the
    // top.
    m_text->insertWidget(0, Label2);
    Label2->show();
    const bool report = m_settings.get(section(), QStringLiteral("ReportDownloadSuccess"), QStringLiteral("1")).toInt() != 0;
    // A failure or a manual run is shown whatever the setting says; an automatic success only when
    // the setting asks for it. The check box appears just for a success with the setting on, as
    // only then is there something to switch off.
    if (!ok || m_run->downloads().manual || report) {
        chkErfolgreichHinweis->setVisible(ok && report);
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
        tmrSchliessen.start();
        return;
    }
    // An automatic success with the notice switched off ends without bringing the window up.
    close();
}

void frmTarifupdate::closeEvent(QCloseEvent* event)
{
    // Lets the info bar call and the saving happen at most once, even if a second close event
    // arrives.
    if (!m_closed) {
        m_closed = true;
        m_port.raiseInfoBar();
        // Only a box that was shown and then unticked counts. A hidden one says nothing about the
        // user's wish, so closing early leaves the setting alone.
        if (!chkErfolgreichHinweis->isHidden() && !chkErfolgreichHinweis->isChecked())
            m_settings.save(section(), QStringLiteral("ReportDownloadSuccess"), QStringLiteral("0"));
    }
    QDialog::closeEvent(event);
}

} // namespace vantrel::online
