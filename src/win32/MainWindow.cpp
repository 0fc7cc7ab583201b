#include "MainWindow.h"

#include "Error.h"
#include "LabelFit.h"
#include "OnScreen.h"
#include "Utf16.h"
#include "WindowPhrases.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <string_view>
#include <vector>

#include <commctrl.h>
#include <commdlg.h>

namespace esiti {

namespace {

constexpr wchar_t windowClass[] = L"TForm1";
constexpr wchar_t caption[] = L"ORVA \"XML per ANAC\" Viewer (Esiti - Ergebnisse) v.3.2 (2017)";
constexpr COLORREF formColor = RGB(168, 202, 227);
constexpr int bannerResource = 100;
constexpr int clientWidth = 750;
constexpr int clientHeight = 317;
constexpr int bannerHeight = 90;

// Control ids; none is IDOK or IDCANCEL, so Enter and Escape press no button.
enum ControlId : int {
    idEdtXmlAnac = 100,
    idButton2,
    idButton3,
    idButton5,
    idButton6,
};

constexpr wchar_t label2Text[] = L"Questo applicativo va utilizzato solo a titolo di verifica.\n"
                                 L"Non consente di apportare modifiche.\n"
                                 L"Consente solo di visualizzare il file XML per ANAC in forma "
                                 L"tabellare";
constexpr wchar_t label4Text[] = L"Diese Anwendung kann nur als \u00dcberpr\u00fcfung verwendet "
                                 L"werden.\n"
                                 L"F\u00fcr \u00c4nderungen kann sie nicht angewendet werden.\n"
                                 L"Erm\u00f6glicht die Ansicht der \"XML-Datei f\u00fcr ANAC\" "
                                 L"nur \n"
                                 L"in tabellarischer Form.";
constexpr wchar_t label3Text[] = L"Selezionare il file XML Esiti prodotto dal sistema ORVA\n"
                                 L"W\u00e4hlen Sie die vom ZADE- System hergestellte XML-Datei.";
constexpr wchar_t label1Text[] = L"File XML\nXML-Datei";

// The form's places in pixels at 96 DPI.
struct Place {
    int left, top, width, height;
};
constexpr Place image1Place{0, 0, 750, 90};
constexpr Place label2Place{4, 96, 374, 45};
constexpr Place label4Place{384, 96, 360, 60};
constexpr Place label3Place{96, 152, 304, 30};
constexpr Place label1Place{32, 184, 60, 30};
constexpr Place edtXmlAnacPlace{96, 186, 416, 23};
constexpr Place button3Place{520, 184, 27, 25};
constexpr Place pbCigProcessPlace{96, 215, 408, 20};
constexpr Place button5Place{96, 238, 115, 66};
constexpr Place button6Place{248, 238, 115, 66};
constexpr Place button2Place{400, 240, 112, 64};
constexpr POINT formPosition{381, 127};

int scaled(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The per-monitor calls of Windows 10; looked up, so that the program still starts
// on older Windows, where the system's DPI serves.
template <typename Function> Function user32Function(const char* name)
{
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT systemDpi()
{
    if (const auto getDpiForSystem = user32Function<UINT(WINAPI*)()>("GetDpiForSystem"))
        return getDpiForSystem();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT windowDpi(HWND window)
{
    if (const auto getDpiForWindow = user32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow")) {
        if (const UINT dpi = getDpiForWindow(window))
            return dpi;
    }
    return systemDpi();
}

RECT windowRect(DWORD style, UINT dpi)
{
    RECT rect{0, 0, scaled(clientWidth, dpi), scaled(clientHeight, dpi)};
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    if (const auto adjust = user32Function<Adjust>("AdjustWindowRectExForDpi"))
        adjust(&rect, style, FALSE, 0, dpi);
    else
        AdjustWindowRectEx(&rect, style, FALSE, 0);
    return rect;
}

// The platform's default font, that of its message boxes, at `dpi`.
LOGFONTW messageFont(UINT dpi)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
    if (const auto forDpi = user32Function<ForDpi>("SystemParametersInfoForDpi");
        forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi()));
    return font;
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The default font `base` at `points` (at `dpi`), bold or regular.
GdiObject<HFONT> labelFont(const LOGFONTW& base, UINT dpi, double points, bool bold)
{
    LOGFONTW font = base;
    font.lfHeight = -static_cast<LONG>(std::lround(points * dpi / 72.0));
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

// Measures a label's lines on `dc` with the default font at a size, in the
// label's own weight. The device's own font is back in it at the end.
class GdiLabelMeasure : public LabelMeasure {
public:
    GdiLabelMeasure(HDC dc, const LOGFONTW& base, UINT dpi, std::vector<bool> bold)
        : m_dc(dc)
        , m_base(base)
        , m_dpi(dpi)
        , m_bold(std::move(bold))
        , m_previous(GetCurrentObject(dc, OBJ_FONT))
    {
    }
    ~GdiLabelMeasure() override { SelectObject(m_dc, m_previous); }
    GdiLabelMeasure(const GdiLabelMeasure&) = delete;
    GdiLabelMeasure& operator=(const GdiLabelMeasure&) = delete;

    int lineHeight(std::size_t label, double points) override
    {
        select(label, points);
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_dc, &metrics);
        return metrics.tmHeight;
    }

    int lineWidth(std::size_t label, double points, std::string_view line) override
    {
        select(label, points);
        const std::wstring text = widen(line);
        SIZE size{};
        GetTextExtentPoint32W(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

private:
    // The fonts of one size are made once for all the labels measured at it.
    void select(std::size_t label, double points)
    {
        if (!m_regular || points != m_points) {
            SelectObject(m_dc, m_previous);
            m_regular = labelFont(m_base, m_dpi, points, false);
            m_boldFont = labelFont(m_base, m_dpi, points, true);
            m_points = points;
        }
        SelectObject(m_dc, (m_bold[label] ? m_boldFont : m_regular).get());
    }

    HDC m_dc;
    LOGFONTW m_base;
    UINT m_dpi;
    std::vector<bool> m_bold;
    HGDIOBJ m_previous;
    double m_points = 0;
    GdiObject<HFONT> m_regular;
    GdiObject<HFONT> m_boldFont;
};

std::wstring modulePath()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// The program's folder: its path up to and including the last backslash, slash or
// drive colon.
std::wstring programFolder()
{
    const std::wstring path = modulePath();
    const std::size_t end = path.find_last_of(L"\\/:");
    return end == std::wstring::npos ? std::wstring() : path.substr(0, end + 1);
}

std::wstring programTitle()
{
    std::wstring name = modulePath().substr(programFolder().size());
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// Static controls break lines at CR LF.
std::wstring withCrLf(const std::wstring& text)
{
    std::wstring result;
    for (const wchar_t c : text) {
        if (c == L'\n')
            result += L'\r';
        result += c;
    }
    return result;
}

} // namespace

MainWindow::MainWindow(HINSTANCE instance, const std::wstring& path, int show)
    : m_instance(instance)
    , m_color(CreateSolidBrush(formColor))
    , m_title(programTitle())
    , m_runs(*this)
{
    const INITCOMMONCONTROLSEX controls{
        sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    m_testLog.resize(32768);
    m_testLog.resize(GetEnvironmentVariableW(L"ESITI_VIEWER_TEST_LOG", m_testLog.data(), 32768));
    m_banner.reset(static_cast<HBITMAP>(LoadImageW(
        instance, MAKEINTRESOURCEW(bannerResource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));

    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = &MainWindow::windowProcedure;
    form.hInstance = instance;
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = m_color.get();
    form.lpszClassName = windowClass;
    if (!RegisterClassExW(&form))
        throw Error(say(phrases::WindowNotMade));

    // A single fixed border, the system menu and the close box only.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const UINT dpi = systemDpi();
    const RECT frame = windowRect(style, dpi);
    m_window = CreateWindowExW(0, windowClass, caption, style, scaled(formPosition.x, dpi),
        scaled(formPosition.y, dpi), frame.right - frame.left, frame.bottom - frame.top, nullptr,
        nullptr, instance, this);
    if (!m_window)
        throw Error(say(phrases::WindowNotMade));
    createControls();
    m_dpi = windowDpi(m_window);
    if (m_dpi != dpi) {
        const RECT actual = windowRect(style, m_dpi);
        SetWindowPos(m_window, nullptr, 0, 0, actual.right - actual.left,
            actual.bottom - actual.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    layOut(m_dpi);
    keepOnScreen();
    FormCreate(path);

    ShowWindow(m_window, show);
    UpdateWindow(m_window);
    SetFocus(m_edtXmlAnac);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    testLog("ready " + std::to_string(origin.x) + " " + std::to_string(origin.y) + " "
        + std::to_string(m_dpi));
}

// The form's place, scaled, may put its right part (the close box) or its bottom
// off a small screen at a large scaling: it is moved into the work area of the
// monitor it is on, in that monitor's pixels.
void MainWindow::keepOnScreen()
{
    RECT frame{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(m_window, &frame)
        || !GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const ScreenRect work{
        monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom};
    const ScreenRect kept = keptOnScreen({frame.left, frame.top, frame.right, frame.bottom}, work);
    if (kept.left != frame.left || kept.top != frame.top)
        SetWindowPos(m_window, nullptr, kept.left, kept.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

MainWindow::~MainWindow()
{
    if (m_window)
        DestroyWindow(m_window);
    m_runs.DeleteTempFiles();
}

void MainWindow::createControls()
{
    const auto control = [this](const wchar_t* kind, const wchar_t* text, DWORD style, int id,
                             DWORD extendedStyle = 0) {
        return CreateWindowExW(extendedStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
            m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, nullptr);
    };
    // Created in the tab order: edtXmlAnac, Exit, "...", View XML, Check XML.
    m_edtXmlAnac = control(
        WC_EDITW, L"", WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, idEdtXmlAnac, WS_EX_CLIENTEDGE);
    m_button2 = control(WC_BUTTONW, L"Exit", WS_TABSTOP | BS_PUSHBUTTON, idButton2);
    m_button3 = control(WC_BUTTONW, L"...", WS_TABSTOP | BS_PUSHBUTTON, idButton3);
    m_button5 = control(WC_BUTTONW, L"View XML", WS_TABSTOP | BS_PUSHBUTTON, idButton5);
    m_button6 = control(WC_BUTTONW, L"Check XML", WS_TABSTOP | BS_PUSHBUTTON, idButton6);
    const DWORD label = SS_LEFT | SS_NOPREFIX;
    m_label2 = control(WC_STATICW, withCrLf(label2Text).c_str(), label, -1);
    m_label4 = control(WC_STATICW, withCrLf(label4Text).c_str(), label, -1);
    m_label3 = control(WC_STATICW, withCrLf(label3Text).c_str(), label, -1);
    m_label1 = control(WC_STATICW, withCrLf(label1Text).c_str(), label, -1);
    m_pbCigProcess = control(PROGRESS_CLASSW, L"", 0, -1);
    ShowWindow(m_pbCigProcess, SW_HIDE);
}

void MainWindow::layOut(UINT dpi)
{
    const std::pair<HWND, Place> places[] = {{m_edtXmlAnac, edtXmlAnacPlace},
        {m_button2, button2Place}, {m_button3, button3Place}, {m_button5, button5Place},
        {m_button6, button6Place}, {m_label2, label2Place}, {m_label4, label4Place},
        {m_label3, label3Place}, {m_label1, label1Place}, {m_pbCigProcess, pbCigProcessPlace}};
    LOGFONTW font = messageFont(dpi);
    m_font.reset(CreateFontIndirectW(&font));
    for (const auto& [control, place] : places) {
        SetWindowPos(control, nullptr, scaled(place.left, dpi), scaled(place.top, dpi),
            scaled(place.width, dpi), scaled(place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    }
    fitLabels(dpi);
    InvalidateRect(m_window, nullptr, TRUE);
}

// All four labels take one size, from the default font's size down, at which
// every line is shown whole (fittedLabelPoints).
void MainWindow::fitLabels(UINT dpi)
{
    const LOGFONTW base = messageFont(dpi);
    const struct {
        HWND label;
        Place place;
        bool bold;
    } labels[] = {{m_label2, label2Place, true}, {m_label4, label4Place, true},
        {m_label3, label3Place, false}, {m_label1, label1Place, true}};
    std::vector<LabelBox> boxes;
    std::vector<bool> bold;
    for (const auto& label : labels) {
        boxes.push_back({narrow(windowText(label.label)), scaled(label.place.width, dpi),
            scaled(label.place.height, dpi)});
        bold.push_back(label.bold);
    }
    const double defaultPoints = std::abs(base.lfHeight) * 72.0 / dpi;
    HDC dc = GetDC(m_window);
    double points = defaultPoints;
    {
        GdiLabelMeasure measure(dc, base, dpi, std::move(bold));
        points = fittedLabelPoints(boxes, defaultPoints, measure);
    }
    ReleaseDC(m_window, dc);
    m_labelFont = labelFont(base, dpi, points, false);
    m_boldLabelFont = labelFont(base, dpi, points, true);
    for (const auto& label : labels) {
        SendMessageW(label.label, WM_SETFONT,
            reinterpret_cast<WPARAM>((label.bold ? m_boldLabelFont : m_labelFont).get()), TRUE);
    }
}

RECT MainWindow::bannerRect() const
{
    return RECT{scaled(image1Place.left, m_dpi), scaled(image1Place.top, m_dpi),
        scaled(image1Place.left + image1Place.width, m_dpi),
        scaled(image1Place.top + image1Place.height, m_dpi)};
}

// The banner at its own size (scaled with the DPI), centred in Image1's place.
void MainWindow::paintBanner(HDC dc)
{
    BITMAP picture{};
    if (!m_banner || !GetObjectW(m_banner.get(), sizeof picture, &picture))
        return;
    const RECT place = bannerRect();
    const int width = scaled(picture.bmWidth, m_dpi);
    const int height = scaled(picture.bmHeight, m_dpi);
    const int left = place.left + (place.right - place.left - width) / 2;
    const int top = place.top + (place.bottom - place.top - height) / 2;
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, m_banner.get());
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(
        dc, left, top, width, height, source, 0, 0, picture.bmWidth, picture.bmHeight, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

int MainWindow::run()
{
    MSG message;
    while (!m_quit) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
            break;
        deliver(message);
    }
    return 0;
}

void MainWindow::deliver(MSG& message)
{
    // Tab moves through the controls as in a dialog.
    if (!IsDialogMessageW(m_window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK MainWindow::windowProcedure(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self
            = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case idButton3:
                m_runs.handle([this] { Button3Click(); });
                return 0;
            case idButton5:
                m_runs.handle([this] { Button5Click(); });
                return 0;
            case idButton6:
                m_runs.handle([this] { Button6Click(); });
                return 0;
            case idButton2:
                m_runs.handle([this] { Button2Click(); });
                return 0;
            }
        }
        break;
    case WM_LBUTTONUP: {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const RECT banner = bannerRect();
        if (PtInRect(&banner, point))
            m_runs.handle([this] { Image1Click(); });
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The read-only path field stays white, as an edit field looks.
        if (reinterpret_cast<HWND>(lParam) == m_edtXmlAnac) {
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(m_color.get());
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        paintBanner(dc);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_ACTIVATE:
        // A window that is not a dialog keeps its focused control itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            m_focus = GetFocus();
        } else {
            SetFocus(m_focus && IsChild(m_window, m_focus) ? m_focus : m_edtXmlAnac);
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        m_dpi = HIWORD(wParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
            suggested->right - suggested->left, suggested->bottom - suggested->top,
            SWP_NOZORDER | SWP_NOACTIVATE);
        layOut(m_dpi);
        return 0;
    }
    case WM_CLOSE:
        // As Exit: the loop ends once the current command returns; the window is
        // destroyed after it, never while a run still uses it.
        m_runs.requestTermination();
        return 0;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void MainWindow::FormCreate(const std::wstring& path)
{
    m_runs.clearBuffers();
    setPathText(path);
}

void MainWindow::Button3Click()
{
    // Always start from the program's own folder, whatever was chosen before.
    const std::wstring folder = programFolder();
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_window;
    dialog.lpstrFilter = L"File Esiti (*.xml)\0*.xml\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY
        | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    if (GetOpenFileNameW(&dialog)) {
        file.resize(file.find(L'\0'));
        setPathText(file);
    }
}

void MainWindow::Button5Click()
{
    m_runs.ViewEsitiHtml(pathText());
}

void MainWindow::Button6Click()
{
    m_runs.checkXml(pathText());
}

void MainWindow::Button2Click()
{
    m_runs.requestTermination();
}

void MainWindow::Image1Click() {}

std::string MainWindow::pathText() const
{
    return narrow(windowText(m_edtXmlAnac));
}

void MainWindow::setPathText(const std::wstring& path)
{
    SetWindowTextW(m_edtXmlAnac, path.c_str());
    testLog("path " + narrow(path));
}

void MainWindow::showProgress(std::size_t lots)
{
    SendMessageW(m_pbCigProcess, PBM_SETRANGE32, 0,
        static_cast<LPARAM>(std::min<std::size_t>(lots, INT_MAX)));
    SendMessageW(m_pbCigProcess, PBM_SETPOS, 0, 0);
    m_lot = 0;
    ShowWindow(m_pbCigProcess, SW_SHOW);
    testLog("progress " + std::to_string(lots));
}

void MainWindow::advanceProgress(std::size_t lot)
{
    m_lot = lot;
}

void MainWindow::hideProgress()
{
    ShowWindow(m_pbCigProcess, SW_HIDE);
}

// A run calls this once per lot, thousands of times a second. Setting the bar and
// handling the messages that often costs more than the run itself (under Wine ten
// times more): the window answers every 15 ms, which the eye cannot tell from
// every lot, and on a machine so busy that answering takes long, after nine times
// as long as it took, so that answering never costs the run more than a tenth.
void MainWindow::answerUser()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    if (begin < m_nextAnswer)
        return;
    if (IsWindowVisible(m_pbCigProcess))
        SendMessageW(m_pbCigProcess, PBM_SETPOS,
            static_cast<WPARAM>(std::min<std::size_t>(m_lot, INT_MAX)), 0);
    pumpMessages();
    const Clock::time_point end = Clock::now();
    m_nextAnswer
        = end + std::max<Clock::duration>(std::chrono::milliseconds(15), 9 * (end - begin));
}

void MainWindow::pumpMessages()
{
    MSG message;
    while (!m_quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The loop that ends the program must still see it ending.
        if (message.message == WM_QUIT) {
            m_quit = true;
            break;
        }
        deliver(message);
    }
}

void MainWindow::inform(const std::string& text)
{
    testLog("box inform " + text);
    MessageBoxW(m_window, widen(text).c_str(), m_title.c_str(), MB_OK | MB_ICONINFORMATION);
}

bool MainWindow::askGoOn(const std::string& text)
{
    testLog("box error " + text);
    return MessageBoxW(m_window, widen(text).c_str(), m_title.c_str(), MB_OKCANCEL | MB_ICONERROR)
        == IDOK;
}

void MainWindow::quit()
{
    testLog("quit");
    m_quit = true;
    PostQuitMessage(0);
}

// ESITI_VIEWER_TEST_LOG names a file that gets one line per event (ready with
// the client area's screen origin and DPI, path, progress, box, quit): the test
// that drives the window under Wine clicks exactly there and waits on these
// events rather than on fixed times. Line breaks in a text are written as "\n".
void MainWindow::testLog(const std::string& line) const
{
    if (m_testLog.empty())
        return;
    std::string text;
    for (const char c : line)
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    text += '\n';
    HANDLE file = CreateFileW(m_testLog.c_str(), FILE_APPEND_DATA,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace esiti
