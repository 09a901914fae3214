#include "TakeoverUi.h"

#include <QFileDialog>
#include <QMessageBox>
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

} // namespace vantrel::legacy
