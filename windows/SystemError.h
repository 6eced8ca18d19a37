#pragma once

#include <windows.h>

#include <exception>
#include <string>

// A Windows call that failed, with the error code Windows gave for it.
class SystemError : public std::exception
{
public:
    SystemError(const char *call, DWORD code)
        : function(call)
        , error(code)
    {}

    // The failure as Windows words it, in the user's language.
    std::u16string message() const;
    DWORD code() const noexcept { return error; }
    const char *what() const noexcept override { return function; }

private:
    const char *function;
    DWORD error;
};

// The system's text for an error code, without its closing line break;
// "Error N" where the system has none.
std::u16string SystemMessage(DWORD code);

// `handle` when the call `call` gave one; otherwise throws SystemError with
// GetLastError's code. GDI sets no code when it cannot make an object, and
// the one reason it cannot on a working system is that its room is used up:
// that is what a 0 is taken for.
template<typename Handle>
Handle Checked(Handle handle, const char *call)
{
    if (handle)
        return handle;
    const DWORD code = GetLastError();
    throw SystemError(call, code ? code : ERROR_NOT_ENOUGH_MEMORY);
}
