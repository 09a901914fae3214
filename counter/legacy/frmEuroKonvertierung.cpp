/*
 * Leads the user through the conversion of tariffs or connections to the Euro, from introduction
 * to choice, confirmation and result. One set of widgets serves all pages: m_page says which page
 * is up, and the show functions change texts, visibility and enabled buttons to match. The next
 * button drives the pages forward and finally calls the converter, while every way of abandoning
 * the window passes through reject(). m_finished, m_cancelled and m_error record how it ended, and
 * run() turns them into an outcome or a rethrown exception once the modal loop is over.
 */
#include "frmEuroKonvertierung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "EuroRates.h"
#include "EuroTexts.h"
#include "sys/MessageBoxService.h"

namespace vantrel::legacy {

namespace {

// Qt labels break at "\n"; the texts keep their carriage returns.
QString shown(const QString& text)
{
    QString s = text;
    // Each carriage return becomes exactly one line feed, so "\r\r" still gives an empty line
    // between paragraphs.
    s.replace(u'\r', u'\n');
    return s;
}

// Measures a caption by putting it into the real check box, so the font, the style and the box
// symbol count towards the width. The previous caption is put back before returning.
int backupCaptionWidth(QCheckBox* box, const QString& caption)
{
    const QString old = box->text();
    box->setText(caption);
    const int w = box->sizeHint().width();
    box->setText(old);
    return w;
}

} // namespace

// Builds the widgets once for all pages. The raw country is kept in m_country for the warning in
// convert(), while the combo box gets a clamped copy, so a country outside the list still selects
// a valid entry.
frmEuroKonvertierung::frmEuroKonvertierung(EuroConverter& converter, sys::MessageBoxService& boxes, int country,
                                           ConfirmOkCancel confirmOkCancel, QWidget* parent)
    : QDialog(parent), m_converter(converter), m_boxes(boxes), m_country(country),
      m_confirmOkCancel(std::move(confirmOkCancel))
{
    setObjectName(QStringLiteral("frmEuroKonvertierung"));
    setWindowTitle(QStringLiteral("Vantrel"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // An empty function would throw when called, so the built-in question takes its place. A
    // caller can pass its own function to answer without a box.
    if (!m_confirmOkCancel)
        m_confirmOkCancel = [this](const QString& text) { return askOkCancel(this, text); };

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("picHeader"));
    // A plain frame does not paint its palette's window colour by itself; without this the white
    // header would not show.
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(pal);
    header->setFrameShape(QFrame::NoFrame);
    lblWelcome = new QLabel(eurotexts::welcome(), header);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(12);
    lblWelcome->setFont(arial);
    lblProduct = new QLabel(QStringLiteral("Vantrel"), header);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont lettering(QStringLiteral("Arial"));
    lettering.setPointSize(22);
    lettering.setBold(true);
    lettering.setItalic(true);
    lblProduct->setFont(lettering);
    lblProduct->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 16, 10);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(lblWelcome);
    headerLayout->addWidget(lblProduct);

    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    for (QLabel* l : {lblText, Label2, Label3}) {
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Entries are added in the order of EuroRates, because the combo box index is later compared
    // with EuroRates::noConversion and passed to the converter as it is.
    cmbKonverter = new QComboBox(this);
    cmbKonverter->setObjectName(QStringLiteral("cmbKonverter"));
    for (int i = 0; i < EuroRates::count; ++i)
        cmbKonverter->addItem(EuroRates::at(i)->text);
    // The entry of the PC's country code (0 Deutsche Mark, 1 Schilling).
    cmbKonverter->setCurrentIndex(std::clamp(country, 0, EuroRates::count - 1));
    chkBackup = new QCheckBox(tariffMode() ? eurotexts::backupTariffs() : eurotexts::backupConnections(), this);
    chkBackup->setObjectName(QStringLiteral("chkBackup"));
    chkBackup->setChecked(true);

    cmdZurueck = new QPushButton(eurotexts::back(), this);
    cmdZurueck->setObjectName(QStringLiteral("cmdZurueck"));
    cmdZurueck->setEnabled(false);
    cmdOK = new QPushButton(eurotexts::next(), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(eurotexts::cancel(), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    for (QPushButton* b : {cmdZurueck, cmdOK, cmdAbbrechen})
        b->setMinimumWidth(96);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 0);
    body->setSpacing(10);
    body->addWidget(lblText);
    body->addWidget(Label2);
    body->addWidget(cmbKonverter);
    body->addWidget(chkBackup);
    body->addWidget(Label3);
    body->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 12);
    buttons->addStretch(1);
    buttons->addWidget(cmdZurueck);
    buttons->addWidget(cmdOK);
    buttons->addSpacing(12);
    buttons->addWidget(cmdAbbrechen);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(header);
    root->addLayout(body, 1);
    root->addWidget(line);
    root->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdZurueck, &QPushButton::clicked, this, [this] { cmdZurueck_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
    // This signal also fires when the user picks the entry that is already selected, the next one
    // also when code changes the index. A normal pick can therefore run the handler twice, which
    // is harmless because it only sets states.
    connect(cmbKonverter, &QComboBox::activated, this, [this] { cmbKonverter_Click(); });
    connect(cmbKonverter, &QComboBox::currentIndexChanged, this, [this] { cmbKonverter_Click(); });

    // Must come after all widgets exist, since it sets texts and visibility on most of them.
    showIntroduction(false);
    // Wide enough for the backup caption on one line (check boxes do not wrap).
    const int width = std::max(520, std::max(backupCaptionWidth(chkBackup, eurotexts::backupConnections()),
                                             backupCaptionWidth(chkBackup, eurotexts::backupTariffs())) + 40);
    // Both captions were measured, whichever mode is in use, and 40 pixels were added for the
    // margins. A widest caption of 500 gives a window of 540, one of 400 stays at the minimum of
    // 520.
    setFixedSize(width, 400);
}

bool frmEuroKonvertierung::tariffMode() const
{
    return m_converter.target().mode == EuroMode::Tariffs;
}

QString frmEuroKonvertierung::tag() const
{
    return m_cancelled ? eurotexts::cancelledTag() : QString();
}

// Also reached by going back from the choice page, so it undoes everything that page may have
// changed. The flag only selects a different opening text for a user who has returned.
void frmEuroKonvertierung::showIntroduction(bool again)
{
    m_page = 1;
    lblText->setText(shown(again ? eurotexts::introAgain() : eurotexts::intro()));
    Label2->setText(shown(tariffMode() ? eurotexts::introTariffs() : eurotexts::introConnections()));
    Label3->setText(shown(eurotexts::clickNext()));
    Label2->setVisible(true);
    Label3->setVisible(true);
    cmbKonverter->setVisible(false);
    chkBackup->setVisible(false);
    cmdOK->setText(eurotexts::next());
    cmdZurueck->setEnabled(false);
    cmdAbbrechen->setEnabled(true);
}

void frmEuroKonvertierung::showChoice()
{
    // Has to be set before cmbKonverter_Click() below, which does nothing on other pages. That
    // call sets the button captions and the visibility of the backup box, also when the user comes
    // back from the confirmation, where the button carried the convert caption.
    m_page = 2;
    Label2->setVisible(false);
    Label3->setVisible(false);
    lblText->setText(shown(tariffMode() ? eurotexts::chooseTariffs() : eurotexts::chooseConnections()));
    cmbKonverter->setVisible(true);
    cmdZurueck->setEnabled(true);
    cmbKonverter_Click();
}

void frmEuroKonvertierung::showConfirmation()
{
    // Back and Cancel need no change here: this page is reached only with a real conversion
    // selected, and for that choice both are already enabled.
    m_page = 3;
    cmdOK->setText(eurotexts::convert());
    cmbKonverter->setVisible(false);
    chkBackup->setVisible(false);
    lblText->setText(shown(eurotexts::confirm(cmbKonverter->currentText())));
}

void frmEuroKonvertierung::showResult()
{
    m_page = 4;
    // From here on the work is done, so closing the window must neither ask the cancel question
    // nor count as cancelled.
    m_finished = true;
    cmbKonverter->setVisible(false);
    lblText->setText(shown(tariffMode() ? eurotexts::doneTariffs() : eurotexts::doneConnections()));
    const bool backups = tariffMode() ? m_result.providerBackup : m_result.connectionBackup;
    // Label2 was hidden on the choice page and stays hidden unless the converter reports a backup
    // for the current mode.
    if (backups) {
        // absolutePath() returns the folder without a trailing slash, so one is added; dataFolder
        // is used as the converter's target holds it.
        const QString folder = tariffMode()
            ? QFileInfo(m_converter.target().providerDatabase).absolutePath() + u'/'
            : m_converter.target().dataFolder;
        Label2->setText(shown(tariffMode() ? eurotexts::backupWhereTariffs(folder)
                                           : eurotexts::backupWhereConnections(folder)));
        Label2->setVisible(true);
    }
    chkBackup->setVisible(false);
    Label3->setVisible(false);
    cmdOK->setText(eurotexts::close());
    cmdAbbrechen->setEnabled(false);
    cmdZurueck->setEnabled(false);
}

void frmEuroKonvertierung::cmbKonverter_Click()
{
    if (m_page != 2)
        return;
    // Without a conversion there is no confirmation page, so the button reads OK and acts at once.
    // Back and Cancel are greyed out until another entry is chosen, but Esc and the close box
    // still lead to reject() and its question.
    if (cmbKonverter->currentIndex() == EuroRates::noConversion) {
        cmdOK->setText(eurotexts::ok());
        chkBackup->setVisible(false);
        cmdAbbrechen->setEnabled(false);
        cmdZurueck->setEnabled(false);
    } else {
        cmdOK->setText(eurotexts::next());
        chkBackup->setVisible(true);
        cmdAbbrechen->setEnabled(true);
        cmdZurueck->setEnabled(true);
    }
}

void frmEuroKonvertierung::cmdOK_Click()
{
    switch (m_page) {
    case 1:
        showChoice();
        break;
    case 2:
        // Only a real conversion gets the extra confirmation; the other choice goes straight to
        // convert().
        if (cmbKonverter->currentIndex() == EuroRates::noConversion)
            convert();
        else
            showConfirmation();
        break;
    case 3:
        convert();
        break;
    default:
        accept();
        break;
    }
}

void frmEuroKonvertierung::cmdZurueck_Click()
{
    if (m_page == 2)
        showIntroduction(true);
    else if (m_page == 3)
        showChoice();
}

void frmEuroKonvertierung::convert()
{
    const int index = cmbKonverter->currentIndex();
    // The warning appears only for country 0 combined with no conversion. Answering Cancel leaves
    // the wizard on its current page with nothing converted, so the user can choose again.
    if (index == EuroRates::noConversion && m_country == 0 && !m_confirmOkCancel(eurotexts::noConversionWarning()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The state of the backup box is passed even when the box is hidden.
        m_result = m_converter.convert(index, chkBackup->isChecked());
    } catch (...) {
        // Override cursors are stacked, so each path out must restore exactly once, or the wait
        // cursor would stay for the whole program.
        QApplication::restoreOverrideCursor();
        // The caller's handler shows it once the window is gone.
        m_error = std::current_exception();
        m_finished = true;
        // The base version closes the window without a question and leaves m_cancelled false, so a
        // failure is not taken for a cancellation.
        QDialog::reject();
        return;
    }
    QApplication::restoreOverrideCursor();
    // A divisor of exactly 1 means the amounts keep their values, so there is no result to present
    // and the window closes as accepted.
    if (m_result.divisor != 1.0) {
        showResult();
    } else {
        m_finished = true;
        cmdOK->setText(eurotexts::close());
        accept();
    }
}

// Not a pure query: answering Yes also sets m_cancelled, from which tag() and run() derive their
// results. Call it only when the window is going to close if it returns true.
bool frmEuroKonvertierung::mayClose()
{
    if (m_finished)
        return true;
    const QString question = tariffMode() ? eurotexts::cancelTariffs() : eurotexts::cancelConnections();
    if (m_boxes.questionYesNo(question, QString(), sys::MessageBoxService::Icon::Question, false, this)
        != sys::MessageBoxService::Answer::Yes) {
        cmdOK->setFocus();
        return false;
    }
    m_cancelled = true;
    return true;
}

void frmEuroKonvertierung::reject()
{
    // Esc, the close box and "Abbrechen" all come here; on page 4 "Schließen" is the cancel button.
    if (m_page == 4) {
        // Ends as accepted, the same way as the close button of the result page does through
        // cmdOK_Click().
        accept();
        return;
    }
    if (mayClose())
        QDialog::reject();
}

bool frmEuroKonvertierung::askOkCancel(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vantrel"), shown(text), QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(eurotexts::cancel());
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

conndb::EuroConversionOutcome frmEuroKonvertierung::run(EuroConverter& converter, sys::MessageBoxService& boxes,
                                                        int country, ConfirmOkCancel confirmOkCancel, QWidget* parent)
{
    frmEuroKonvertierung form(converter, boxes, country, std::move(confirmOkCancel), parent);
    form.exec();
    // The error is checked before the outcome, since a failed conversion also leaves cancelled()
    // false and would otherwise count as completed. It was stored instead of thrown through
    // exec(), because Qt does not support exceptions leaving a slot into its event loop.
    if (form.error())
        std::rethrow_exception(form.error());
    return form.cancelled() ? conndb::EuroConversionOutcome::Cancelled : conndb::EuroConversionOutcome::Completed;
}

} // namespace vantrel::legacy
