/*
 * Asks for a number of seconds in a modal dialog and hands it back through an int that belongs to
 * the caller. The constructor builds the widgets and fills the entry field from that int, which
 * then stays untouched until cmdOK_Click. There LeadTimeEntry::check judges the typed text, and
 * only the Accepted verdict writes the result and closes the dialog; a refusal shows its own
 * message and leaves it open. The int, the host and the message box service are held by reference,
 * so they must outlive the dialog.
 */
#include "frmOptionenUeberwachen.h"

#include "LeadTime.h"
#include "OptionsWidgets.h"
#include "OptionsHost.h"

#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::app::options {

using widgets::heading;
using widgets::note;

frmOptionenUeberwachen::frmOptionenUeberwachen(int& rasHandshakeTime, OptionsHost& host, sys::MessageBoxService& boxes,
                                               int iOSKind, QWidget* parent)
    : QDialog(parent), m_value(rasHandshakeTime), m_host(host), m_boxes(boxes), m_iOSKind(iOSKind)
{
    // Kind 6 selects the wording "Wählverbindung", other kinds get "DFÜ-Verbindung". cmdOK_Click
    // compares m_iOSKind with 6 again for its range message, so both places must change together.
    const bool vista = iOSKind == 6;
    setObjectName(QStringLiteral("frmOptionenUeberwachen"));
    setWindowTitle(vista ? QStringLiteral("Vorlaufzeit für Wählverbindungen angeben")
                         : QStringLiteral("Vorlaufzeit für DFÜ-Verbindungen angeben"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* img = new QLabel(this);
    img->setObjectName(QStringLiteral("imgDFÜNetzwerk"));
    img->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32));
    top->addWidget(img, 0, Qt::AlignTop);
    auto* label1 = new QLabel(vista ? QStringLiteral("Wählverbindungs-Vorlaufzeit")
                                    : QStringLiteral("DFÜ-Verbindungs-Vorlaufzeit"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = label1->font();
    bold.setBold(true);
    label1->setFont(bold);
    top->addWidget(label1, 1);
    v->addLayout(top);
    auto* info = new QLabel(QStringLiteral(
        "Die Vorlaufzeit ist eine kurze Zeitspanne zu Beginn einer Verbindung, in der sich Ihr "
        "Kommunikationsgerät (z. B. Modem) mit der Gegenstelle verständigt. Diese Zeit wird von manchen Anbietern "
        "bereits berechnet, vom System aber noch nicht als Verbindung gemeldet. Vantrel verlegt den Beginn jeder "
        "aufgezeichneten DFÜ-Verbindung um diese Zeit nach vorn."), this);
    info->setObjectName(QStringLiteral("lblISDNEnabled"));
    info->setWordWrap(true);
    v->addWidget(info);
    auto* row = new QHBoxLayout;
    auto* label6 = new QLabel(vista ? QStringLiteral("Wählverbindungs-Vorlaufzeit:")
                                    : QStringLiteral("DFÜ-Verbindungs-Vorlaufzeit:"), this);
    label6->setObjectName(QStringLiteral("Label6"));
    txtDFUeNetzwerkVorlaufzeit = new QLineEdit(this);
    // The object name has the umlaut that the member name spells as "Ue"; a lookup by object name
    // has to use the umlaut form.
    txtDFUeNetzwerkVorlaufzeit->setObjectName(QStringLiteral("txtDFÜNetzwerkVorlaufzeit"));
    txtDFUeNetzwerkVorlaufzeit->setAccessibleName(label6->text());
    txtDFUeNetzwerkVorlaufzeit->setMaxLength(5);
    txtDFUeNetzwerkVorlaufzeit->setFixedWidth(txtDFUeNetzwerkVorlaufzeit->fontMetrics().horizontalAdvance(u'0') * 8);
    auto* label8 = new QLabel(QStringLiteral("sek"), this);
    label8->setObjectName(QStringLiteral("Label8"));
    row->addWidget(label6);
    row->addWidget(txtDFUeNetzwerkVorlaufzeit);
    row->addSpacing(5);   // 80 twips
    row->addWidget(label8);
    row->addStretch(1);
    v->addLayout(row);
    lblInfoVorlaufzeit = new QLabel(QStringLiteral("<a href=\"#\">Ausführliche Informationen zur Vorlaufzeit</a>"), this);
    lblInfoVorlaufzeit->setObjectName(QStringLiteral("lblInfoVorlaufzeit"));
    lblInfoVorlaufzeit->setCursor(Qt::PointingHandCursor);
    // The "#" target is only a dummy: by default QLabel does not open links itself but emits
    // linkActivated, which is turned into a help request here.
    connect(lblInfoVorlaufzeit, &QLabel::linkActivated, this,
            [this] { m_host.openHelp(QStringLiteral("verschiedenes/vorlaufzeit.htm")); });
    v->addWidget(lblInfoVorlaufzeit);
    v->addStretch(1);
    std::tie(cmdOK, cmdAbbrechen) = widgets::okCancelRow(this, v);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenUeberwachen::cmdOK_Click);
    ui::useTahomaWhereAvailable(this);
    setMinimumWidth(420);
    // Without a parent there is no frame to offset from, and placement is left to Qt. At 96 dpi a
    // pixel is 15 twips, so 110 twips give about 7 pixels.
    if (parent)
        move(parent->frameGeometry().topLeft() + QPoint(7, 7));   // 110 twips

    txtDFUeNetzwerkVorlaufzeit->setText(QString::number(m_value));
    txtDFUeNetzwerkVorlaufzeit->selectAll();
    txtDFUeNetzwerkVorlaufzeit->setFocus();
}

void frmOptionenUeberwachen::cmdOK_Click()
{
    using V = LeadTimeEntry::Verdict;
    const LeadTimeEntry entry = LeadTimeEntry::check(txtDFUeNetzwerkVorlaufzeit->text());
    switch (entry.verdict) {
    case V::Accepted:
        // Stored before accept(), so that code reacting to the end of the dialog already finds the
        // new value.
        m_value = entry.seconds;
        accept();
        return;
    case V::TooLong:
        m_boxes.warning(QStringLiteral("Die Vorlaufzeit kann nicht länger als 60 sek sein!"), QString(), this);
        break;
    case V::Negative:
        m_boxes.warning(QStringLiteral("Die Vorlaufzeit kann nicht negativ sein!\nGeben Sie eine Vorlaufzeit ein, die "
                                       "mindestens eine Sekunde beträgt."),
                        QString(), this);
        break;
    case V::OutOfRange:
        // The parentheses are needed because + binds tighter than ?:. Without them the second line
        // of the message would be joined to the DFÜ wording only.
        m_boxes.warning((m_iOSKind == 6 ? QStringLiteral("Geben Sie für die Wählverbindungs-Vorlaufzeit")
                                        : QStringLiteral("Geben Sie für die DFÜ-Verbindungs-Vorlaufzeit"))
                            + QStringLiteral("\neinen Wert zwischen 0 und 60 Sekunden an!"),
                        QString(), this);
        break;
    }
    // Reached by refusals only, since Accepted returns above. The rejected text stays in the field
    // for correction.
    txtDFUeNetzwerkVorlaufzeit->setFocus();
}

} // namespace vantrel::app::options
