#include "cards/CardFiles.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/VolumeCalls.h"

namespace {

struct Read {
    CardFiles::Storage storage;
    bool folderExists = false;
    std::array<QString, 3> identities;
};

QString Identity(const QString& path)
{
    const std::filesystem::path file = ToFsPath(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    return QStringLiteral("%1|%2|%3").arg(path).arg(size).arg(written);
}

}

CardFiles::CardFiles(const QString& folder, Storage& storage) : m_storage(storage)
{
    static const QString names[] = {Constants::CardPage1File, Constants::CardPage2File, Constants::CardQrFile};
    // The storage goes to the worker and comes back with the pictures; a worker that does not
    // come back in time keeps it, and the next refresh starts with fresh memory.
    auto read = std::make_shared<Read>();
    read->storage = std::move(storage);
    storage = Storage();
    const bool answered = VolumeCalls::Run<bool>(folder, [read, folder] {
        read->folderExists = PathFileExists(folder);
        for (int i = 0; i < 3; ++i) {
            read->identities[i] = Identity(folder + names[i]);
            read->storage[i].Read(folder + names[i]);
        }
        return true;
    }).has_value();
    if (!answered)
        return;
    storage = std::move(read->storage);
    m_folderExists = read->folderExists;
    m_identities = std::move(read->identities);
}
