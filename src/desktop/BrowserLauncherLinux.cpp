#include "BrowserLauncher.h"

#include "AtomicFile.h"
#include "Error.h"
#include "TemporaryFolder.h"

#include <memory>

#include <gio/gio.h>

namespace esiti {

namespace {

struct GioDeleter {
    void operator()(GAppInfo* app) const { g_object_unref(app); }
    void operator()(GFile* file) const { g_object_unref(file); }
    void operator()(GError* error) const { g_error_free(error); }
};
template <typename T> using GioPtr = std::unique_ptr<T, GioDeleter>;

// The freedesktop default application for HTML files. The probe file is still
// made, as on every platform, though the lookup by type does not need it.
GioPtr<GAppInfo> htmlApplication()
{
    try {
        writeFileAtomically(temporaryFolder() + "dummy.html", "");
    } catch (const Error&) {
        // Neither tested nor reported: the lookup works without it.
    }
    return GioPtr<GAppInfo>(g_app_info_get_default_for_type("text/html", FALSE));
}

} // namespace

std::string FindBrowser()
{
    const GioPtr<GAppInfo> app = htmlApplication();
    const char* executable = app ? g_app_info_get_executable(app.get()) : nullptr;
    return executable ? executable : "";
}

bool OpenInBrowser(const std::string& path)
{
    const GioPtr<GAppInfo> app = htmlApplication();
    if (!app)
        return false;
    const GioPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GList files = {file.get(), nullptr, nullptr};
    GError* rawError = nullptr;
    // The desktop entry's command line gets the path as one argument; no shell.
    const bool launched = g_app_info_launch(app.get(), &files, nullptr, &rawError);
    const GioPtr<GError> error(rawError);
    return launched;
}

} // namespace esiti
