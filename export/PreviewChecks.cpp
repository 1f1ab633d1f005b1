/*
 * Hands SaveRules the model's source flags, the two chosen pages and a file test bound to the
 * model's folder.
 */
#include "export/PreviewChecks.h"

#include "core/common/VolumeCalls.h"
#include "core/SaveRules.h"

QString PreviewWarning(const core::CardModel& model, core::PageChoice choice)
{
    const QString& folder = model.FolderText();
    const auto fileThere = [&folder](const QString& file) { return VolumeCalls::PathExists(folder + file); };
    return SaveRules::NamedSourceWarning(model.SourcesPresent(), choice.page1, choice.page2, folder, fileThere);
}
