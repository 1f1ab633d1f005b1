#include "cards/CardFiles.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "forms/ImageBox.h"

CardFiles::CardFiles(QString folder) : m_folder(std::move(folder)) {}

QString CardFiles::path(Which which) const
{
    static const QString names[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};
    return m_folder + names[which];
}

const QImage& CardFiles::picture(Which which)
{
    std::optional<QImage>& slot = m_pictures[which];
    if (!slot)
        slot = forms::LoadPicture(path(which));
    return *slot;
}

QString CardFiles::identity(Which which) const
{
    const std::filesystem::path file = ToFsPath(path(which));
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return QStringLiteral("%1|%2|%3").arg(path(which)).arg(size).arg(written);
}
