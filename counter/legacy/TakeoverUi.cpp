#include "TakeoverUi.h"

#include <QFileDialog>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace vantrel::legacy {

namespace {

QString shown(QString text)
{
    text.replace(u'\r', u'\n');
    return text;
}

QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preselected)
{
    QMessageBox b(icon, QStringLiteral("Vantrel"), shown(text), buttons, parent);
    if (auto* yes = b.button(QMessageBox::Yes)) yes->setText(QStringLiteral("Ja"));
    if (auto* no = b.button(QMessageBox::No)) no->setText(QStringLiteral("Nein"));
    if (auto* cancel = b.button(QMessageBox::Cancel)) cancel->setText(QStringLiteral("Abbrechen"));
    if (preselected != QMessageBox::NoButton)
        b.setDefaultButton(preselected);
    return static_cast<QMessageBox::StandardButton>(b.exec());
}

} // namespace

bool QtTakeoverUi::welcome(const QString& text)
{
    return box(m_parent, QMessageBox::Information, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

void QtTakeoverUi::information(const QString& text)
{
    box(m_parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtTakeoverUi::warning(const QString& text)
{
    box(m_parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtTakeoverUi::error(const QString& text)
{
    box(m_parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtTakeoverUi::askYesNo(const QString& text)
{
    return box(m_parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QString QtTakeoverUi::pickFolder(const QString& title)
{
    return QFileDialog::getExistingDirectory(m_parent, title, QString(), QFileDialog::ShowDirsOnly);
}

QtTakeoverUi::~QtTakeoverUi()
{
    delete m_wait;
}

void QtTakeoverUi::pleaseWait(bool shown)
{
    if (!shown) {
        delete m_wait;
        m_wait = nullptr;
        return;
    }
    if (!m_wait) {
        m_wait = new QProgressDialog(QStringLiteral("Verbindungsdatenbank umwandeln..."), QString(), 0, 100, m_parent);
        m_wait->setWindowTitle(QStringLiteral("Vantrel"));
        m_wait->setCancelButton(nullptr);
        m_wait->setMinimumDuration(0);
        m_wait->setWindowModality(Qt::ApplicationModal);
    }
    m_wait->show();
    QApplication::processEvents();   // let it paint before the work blocks
}

void QtTakeoverUi::progress(int value, int maximum)
{
    if (!m_wait)
        return;
    m_wait->setMaximum(std::max(maximum, 1));
    m_wait->setValue(std::min(value, std::max(maximum, 1)));
    QApplication::processEvents();
}

} // namespace vantrel::legacy
