/*
 * Carries out the list's file, clipboard and print requests with Qt's dialogs and the desktop's
 * file associations. The file and folder choosers report a cancel as an empty string, which
 * becomes nullopt here, so callers tell a cancel from a choice in one way. Nothing is kept between
 * calls.
 */
#include "ListOutput.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace vantrel::app::connlist {

std::optional<QString> DesktopListOutput::chooseSaveFile(QWidget* owner, const QString& title, const QString& current,
                                                         const QStringList& filters)
{
    // value(0) gives an empty string for an empty filter list, where indexing would be out of
    // range. The filter the user ends on is not handed back.
    QString chosen = filters.value(0);
    const QString name = QFileDialog::getSaveFileName(owner, title, current, filters.join(QStringLiteral(";;")), &chosen);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DesktopListOutput::chooseFolder(QWidget* owner, const QString& title)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, title, QString());
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> DesktopListOutput::chooseOpenFile(QWidget* owner, const QString& title, const QString& current,
                                                         const QStringList& filters)
{
    QString chosen = filters.value(0);
    const QString name = QFileDialog::getOpenFileName(owner, title, current, filters.join(QStringLiteral(";;")), &chosen);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> DesktopListOutput::askPassword(QWidget* owner, const QString& prompt)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner, QGuiApplication::applicationDisplayName(), prompt,
                                               QLineEdit::Password, QString(), &ok);
    // Only ok tells a cancel from an empty entry: OK on an empty field returns an empty string,
    // not nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString DesktopListOutput::associatedProgram(const QString& path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    // The type comes from the file name alone, so the file need not exist yet.
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Blocks the caller for up to five seconds. A process that fails to start also ends here, as
    // no program.
    if (!query.waitForFinished(5000) || query.exitCode() != 0)
        return {};
    // The tool ends its answer with a newline, which trimmed removes; no default program leaves an
    // empty string.
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool DesktopListOutput::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopListOutput::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool DesktopListOutput::choosePrinter(QPrinter& printer, QWidget* owner, bool selectionAvailable, bool& printSelection)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionAvailable);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (selectionAvailable)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Set only after OK, so a cancel leaves the caller's value as it was.
    printSelection = dialog.printRange() == QAbstractPrintDialog::Selection;
    return true;
}

} // namespace vantrel::app::connlist
