#include "cards/CardFiles.h"

#include "common/Constants.h"
#include "common/Files.h"

CardFiles::CardFiles(QString folder, Storage& storage) : m_folder(std::move(folder)), m_storage(storage) {}

QString CardFiles::path(Which which) const
{
    static const QString names[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};
    return m_folder + names[which];
}

const QImage& CardFiles::picture(Which which)
{
    if (!m_pictures[which])
        m_pictures[which] = &m_storage[which].Read(path(which));
    return *m_pictures[which];
}

QString CardFiles::identity(Which which) const
{
    const std::filesystem::path file = ToFsPath(path(which));
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return QStringLiteral("%1|%2|%3").arg(path(which)).arg(size).arg(written);
}
