#include "export/PreviewChecks.h"

#include "common/VolumeCalls.h"
#include "export/SaveRules.h"

QString PreviewWarning(const core::CardModel& model, core::PageChoice choice)
{
    const QString& folder = model.FolderText();
    const auto fileThere = [&folder](const QString& file) { return VolumeCalls::PathExists(folder + file); };
    return SaveRules::NamedSourceWarning(model.SourcesPresent(), choice.page1, choice.page2, folder, fileThere);
}
