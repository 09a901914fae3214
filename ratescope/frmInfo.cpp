/*
 * Builds the about box from the program icon, the version text, a product line and an address
 * label that acts as a link. That label is a plain QLabel, so the constructor installs the dialog
 * as its event filter, and eventFilter supplies the underline on hover and opens the address
 * through ChartServices.
 */
#include "frmInfo.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChartServices.h"
#include "ui/ProgramIcon.h"
#include "ui/TahomaFont.h"

#ifndef VANTREL_MAKER_URL
// Must be a string literal, as makerAddress() wraps it in QStringLiteral.
#define VANTREL_MAKER_URL "https://www.vantrel.de/"
#endif
#ifndef VANTREL_REVISION
#define VANTREL_REVISION 0
#endif

namespace vantrel::ratescope {

QString frmInfo::versionText()
{
    // The revision is padded with zeros to four digits: 37 gives "(2.70.0037)".
    return QStringLiteral("Tarifgrafik - Version 2.7  (2.70.") + QStringLiteral("%1").arg(VANTREL_REVISION, 4, 10, QLatin1Char('0'))
        + QLatin1Char(')');
}

QString frmInfo::makerAddress()
{
    return QStringLiteral(VANTREL_MAKER_URL);
}

frmInfo::frmInfo(ChartServices& services, bool tahoma, QWidget* parent) : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));
    auto* layout = new QVBoxLayout(this);
    auto* logo = new QLabel;
    logo->setPixmap(QPixmap::fromImage(ui::programIconImage(48)));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    m_label2 = new QLabel(versionText());
    m_label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(m_label2);
    auto* label4 = new QLabel(QStringLiteral("Teil von Vantrel"));
    label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(label4);
    m_label3 = new QLabel(makerAddress());
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setCursor(Qt::PointingHandCursor);
    m_label3->setStyleSheet(QStringLiteral("color: palette(link);"));
    m_label3->installEventFilter(this);
    layout->addWidget(m_label3);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    if (tahoma)
        ui::useTahomaWhereAvailable(this);
}

// Enter sets the underline and Leave clears it; both are still passed on to the base class. Events
// of other objects go straight there.
bool frmInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label3) {
        QFont f = m_label3->font();
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            f.setUnderline(event->type() == QEvent::Enter);
            m_label3->setFont(f);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            f.setUnderline(false);
            m_label3->setFont(f);
            m_services.openUrl(makerAddress());
            // Consumed here, so the label does not process the release itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vantrel::ratescope
