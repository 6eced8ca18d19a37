#include "Refusal.h"

#include <initguid.h>
#include <oleacc.h>

namespace {

// Assistive tools need COM only once a refusal is told: ole32 is loaded
// then, not at start-up, which it would slow for everyone.
IAccPropServices *propertyServices()
{
    static IAccPropServices *const services = []() -> IAccPropServices * {
        const HMODULE ole = LoadLibraryW(L"ole32.dll");
        if (!ole)
            return nullptr;
        using CoInitializeExFunction = HRESULT(WINAPI *)(LPVOID, DWORD);
        using CoCreateInstanceFunction = HRESULT(WINAPI *)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID *);
        const auto coInitializeEx = reinterpret_cast<CoInitializeExFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(ole, "CoInitializeEx")));
        const auto coCreateInstance = reinterpret_cast<CoCreateInstanceFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(ole, "CoCreateInstance")));
        if (!coInitializeEx || !coCreateInstance || FAILED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            return nullptr;
        IAccPropServices *created = nullptr;
        if (FAILED(coCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&created))))
            return nullptr;
        return created; // kept for the program's life, as COM is
    }();
    return services;
}

} // namespace

void RefuseInput(HWND edit, const std::u16string &why)
{
    MessageBeep(MB_OK);
    SetAccessibleDescription(edit, why);
    SendMessageW(GetParent(edit), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(edit), EN_MAXTEXT),
                 reinterpret_cast<LPARAM>(edit));
}

void SetAccessibleDescription(HWND window, const std::u16string &text)
{
    IAccPropServices *services = propertyServices();
    if (!services)
        return;
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    if (text.empty())
        services->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, &description, 1);
    else
        services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, description,
                                 reinterpret_cast<LPCWSTR>(text.c_str()));
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}
