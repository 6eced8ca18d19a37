#include "Accessibility.h"

#include "ErrorBox.h"

#include <initguid.h>
#include <oleacc.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// UI Automation's LiveSetting property and its value Polite, as the
// accessibility service takes them for a window's control.
constexpr GUID LiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG PoliteLiveSetting = 1;
// Sent from Windows 8 on; named here, as older headers do not know it.
constexpr DWORD LiveRegionChanged = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED
// AutomationIdentifierType_Property of UiaLookupId.
constexpr int PropertyIdentifier = 0;

template<typename Function>
Function systemFunction(HMODULE module, const char *name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

IAccPropServices *startedServices = nullptr;

IAccPropServices *propertyServices()
{
    static IAccPropServices *const services = []() -> IAccPropServices * {
        const HMODULE ole = LoadLibraryW(L"ole32.dll");
        const auto coInitializeEx = systemFunction<HRESULT(WINAPI *)(LPVOID, DWORD)>(ole, "CoInitializeEx");
        const auto coCreateInstance = systemFunction<HRESULT(WINAPI *)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID *)>(
            ole, "CoCreateInstance");
        if (!coInitializeEx || !coCreateInstance || FAILED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return nullptr;
        IAccPropServices *created = nullptr;
        if (FAILED(coCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&created))))
            return nullptr;
        return created; // kept for the program's life, as COM is
    }();
    startedServices = services;
    return services;
}

// Whether this system's UI Automation knows live regions: asked of the system
// itself, as the program runs on Windows versions before and after them.
bool systemKnowsLiveRegions()
{
    static const bool known = [] {
        const auto lookUp = systemFunction<int(WINAPI *)(int, const GUID *)>(LoadLibraryW(L"uiautomationcore.dll"),
                                                                             "UiaLookupId");
        return lookUp && lookUp(PropertyIdentifier, &LiveSettingProperty) != 0;
    }();
    return known;
}

// The window marked a live region, once the service has taken the mark.
HWND liveRegion = nullptr;

void setText(HWND window, LONG child, MSAAPROPID property, const std::u16string &text)
{
    IAccPropServices *services = propertyServices();
    if (!services)
        return;
    if (text.empty())
        services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(child), &property, 1);
    else
        services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(child), property,
                                 reinterpret_cast<LPCWSTR>(text.c_str()));
}

} // namespace

void SetAccessibleDescription(HWND window, const std::u16string &text)
{
    setText(window, CHILDID_SELF, PROPID_ACC_DESCRIPTION, text);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void SetAccessibleItemName(HWND list, LONG child, const std::u16string &text)
{
    setText(list, child, PROPID_ACC_NAME, text);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, list, OBJID_CLIENT, child);
}

void AnnounceLiveRegion(HWND region)
{
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, region, OBJID_CLIENT, CHILDID_SELF);
    if (!systemKnowsLiveRegions())
        return;
    // Marked once, at its first change: a screen reader asks for the setting
    // when the event comes.
    if (liveRegion != region) {
        if (IAccPropServices *services = propertyServices()) {
            VARIANT polite{};
            polite.vt = VT_I4;
            polite.lVal = PoliteLiveSetting;
            if (SUCCEEDED(services->SetHwndProp(region, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                LiveSettingProperty, polite)))
                liveRegion = region;
        }
    }
    NotifyWinEvent(LiveRegionChanged, region, OBJID_CLIENT, CHILDID_SELF);
}

void ForgetAccessibleAnnotations(HWND window, LONG child)
{
    if (!startedServices)
        return;
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, LiveSettingProperty};
    startedServices->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), static_cast<DWORD>(child), properties,
                                    static_cast<int>(std::size(properties)));
    if (window == liveRegion)
        liveRegion = nullptr;
}

namespace {

constexpr UINT_PTR NamingSubclassId = 2;

// The names waiting for an assistive tool, and the windows it may ask first.
std::vector<std::pair<HWND, std::u16string>> pendingNames;
std::vector<HWND> askedFirst;

LRESULT CALLBACK namingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, namingProc, NamingSubclassId);
        askedFirst.erase(std::remove(askedFirst.begin(), askedFirst.end(), window), askedFirst.end());
    } else if (message == WM_GETOBJECT) {
        // Named before the tool's proxy for the window is made, which reads it.
        Guarded(GetParent(window), 0, [] {
            GivePendingNames();
            return 0;
        });
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void NameForAssistiveTools(HWND control, const std::u16string &name)
{
    pendingNames.emplace_back(control, name);
}

bool GiveNamesWhenAskedFor(HWND window)
{
    if (!SetWindowSubclass(window, namingProc, NamingSubclassId, 0))
        return false;
    askedFirst.push_back(window);
    return true;
}

void GivePendingNames()
{
    for (const auto &[control, name] : std::exchange(pendingNames, {}))
        setText(control, CHILDID_SELF, PROPID_ACC_NAME, name);
    for (const HWND window : std::exchange(askedFirst, {}))
        RemoveWindowSubclass(window, namingProc, NamingSubclassId);
}
