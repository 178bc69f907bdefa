/*
 * Saves the tool bars' buttons and the window's dock state to an INI file and brings them back.
 * Saving takes the button names from TMainToolBars::Items. Loading resets the bars to their
 * design, reads all values from the file, then places the buttons and restores the dock state
 * last. Both directions share the section and key names below, so changing one of them makes
 * layouts already on disk fall back to the design.
 */
#include "qntrcli/core/MainToolBarLayout.h"

#include "qntrcli/core/IniFile.h"
#include "qntrcli/core/MainToolBars.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QStringList>
#include <QToolBar>

#include <utility>
#include <vector>

namespace MainToolBarLayoutUnit {

const QString LayoutSection = QStringLiteral("Layout");
const QString StateKey = QStringLiteral("State");
const QString ItemsKey = QStringLiteral("Items");
const QChar ItemSeparator = u',';

// An empty text gives an empty list, with which SetItems leaves the bar without buttons.
QStringList splitItems(const QString& text)
{
    QStringList names;
    for (const QString& name : text.split(ItemSeparator, Qt::SkipEmptyParts))
        names.append(name.trimmed());
    return names;
}

} // namespace MainToolBarLayoutUnit

void SaveMainToolBarLayout(const TMainToolBars& Bars, const QString& FileName)
{
    using namespace MainToolBarLayoutUnit;
    QString text;
    // The window state is binary; Base64 keeps it on one line of plain ASCII.
    text += QStringLiteral("[%1]\r\n%2=%3\r\n")
                .arg(LayoutSection, StateKey, QString::fromLatin1(Bars.Window().saveState().toBase64()));
    for (const QToolBar* bar : Bars.Bars()) {
        text += QStringLiteral("[%1]\r\n%2=%3\r\n")
                    .arg(bar->objectName(), ItemsKey, Bars.Items(*bar).join(ItemSeparator));
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the previous layout whole. A failed write() also makes commit() return false, so
    // the check there covers both.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(FileName, file.errorString()));
    file.write(text.toUtf8());
    if (!file.commit())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(FileName, file.errorString()));
}

void LoadMainToolBarLayout(TMainToolBars& Bars, const QString& FileName)
{
    using namespace MainToolBarLayoutUnit;
    Bars.ResetToDesign();
    if (!QFileInfo::exists(FileName))
        return;
    QFile probe(FileName);
    if (!probe.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("No se puede abrir el archivo \"%1\". %2").arg(FileName, probe.errorString()));
    probe.close();

    // Read whole before anything changes, so that a bad file leaves the design.
    const TIniFile ini(FileName);
    std::vector<std::pair<QToolBar*, QStringList>> items;
    for (QToolBar* bar : Bars.Bars()) {
        // A bar without an Items entry is not collected and keeps the design buttons it has just
        // been given.
        if (ini.ValueExists(bar->objectName(), ItemsKey))
            items.emplace_back(bar, splitItems(ini.ReadString(bar->objectName(), ItemsKey, QString())));
    }
    const QString stateText = ini.ReadString(LayoutSection, StateKey, QString());
    for (auto& [bar, names] : items)
        Bars.SetItems(*bar, names);
    if (!stateText.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(stateText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The saved buttons are already in place here, so a refused state needs a second reset
        // before raising.
        if (!decoded || !Bars.Window().restoreState(*decoded)) {
            Bars.ResetToDesign();
            throw Exception(QStringLiteral("La posición de las barras guardada en \"%1\" no es válida.").arg(FileName));
        }
    }
}
