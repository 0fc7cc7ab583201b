#pragma once

#include "RunWindow.h"
#include "WindowRuns.h"

#include <chrono>
#include <memory>
#include <string>
#include <type_traits>

#include <windows.h>

namespace esiti {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

// The main window (TForm1's form) with the Win32 API. A thin shell: its handlers
// hand every command to the run layer, which runs it, shows its boxes through
// this window and decides when the program ends.
class MainWindow : public RunWindow {
public:
    // Builds the window with `path` in its path field (the program's argument)
    // and shows it. Throws esiti::Error when Windows cannot make it.
    MainWindow(HINSTANCE instance, const std::wstring& path, int show);
    // Destroys the window, then deletes the older view's temporary files.
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The message loop, until the program is asked to end. Returns the exit code.
    int run();

    void showProgress(std::size_t lots) override;
    void advanceProgress(std::size_t lot) override;
    void hideProgress() override;
    void answerUser() override;
    void inform(const std::string& text) override;
    bool askGoOn(const std::string& text) override;
    void quit() override;

private:
    static LRESULT CALLBACK windowProcedure(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void deliver(MSG& message);
    void pumpMessages();

    void FormCreate(const std::wstring& path);
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button2Click();
    void Image1Click();

    void createControls();
    void layOut(UINT dpi);
    // Moves the window whole into its monitor's work area.
    void keepOnScreen();
    void fitLabels(UINT dpi);
    void paintBanner(HDC dc);
    RECT bannerRect() const;
    std::string pathText() const;
    void setPathText(const std::wstring& path);
    void testLog(const std::string& line) const;

    HINSTANCE m_instance;
    HWND m_window = nullptr;
    HWND m_edtXmlAnac = nullptr;
    HWND m_button2 = nullptr;
    HWND m_button3 = nullptr;
    HWND m_button5 = nullptr;
    HWND m_button6 = nullptr;
    HWND m_label1 = nullptr;
    HWND m_label2 = nullptr;
    HWND m_label3 = nullptr;
    HWND m_label4 = nullptr;
    HWND m_pbCigProcess = nullptr;
    HWND m_focus = nullptr;
    GdiObject<HBRUSH> m_color;
    GdiObject<HBITMAP> m_banner;
    GdiObject<HFONT> m_font;
    GdiObject<HFONT> m_labelFont;
    GdiObject<HFONT> m_boldLabelFont;
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    // The boxes' caption: the executable's name without its extension.
    std::wstring m_title;
    std::wstring m_testLog;
    bool m_quit = false;
    // The lot a run has reached, and when the window answers next.
    std::size_t m_lot = 0;
    std::chrono::steady_clock::time_point m_nextAnswer;
    WindowRuns m_runs;
};

} // namespace esiti
