#pragma once
// Small services of the operating system: module, user, computer and terminal names, the
// display's colour depth, version resources, environment variables, the windows of processes and
// a write probe for folders. Class methods only; the class keeps no state.

#include <optional>
#include <string>

#include "framework/util/BaseCL.h"
#include "framework/util/SystemTL.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/ImgList.h"

class TWin32CL : public TBaseCL {
public:
    // The full file name of the module that holds this code (the library, not the host).
    static std::string GetModuleName();
    // Bits per pixel of the display.
    static int GetColorDepth();
    // The user the calling thread runs as.
    static std::string GetUser();
    // The computer's network name; empty when the system refuses.
    static std::string GetCompName();
    // Whether a file can be created in the folder of APath: a probe file is written there and
    // removed again. Never raises.
    static bool HasWriteAccess(const std::string& APath);
    static bool IsDebuggerAttached();
    // Stores the variable in the user's (User) or the machine's environment key of the registry
    // and sets it in this process. False when the key does not open; ERegistryException when the
    // value cannot be written.
    static bool SetEnvironmentVariable(const std::string& AName, const std::string& AValue, bool User);
    // The temporary folder with its trailing separator; empty when it cannot be read.
    static std::string TempPath();
    // LoginTerminal when given; otherwise the remote-desktop client's name, or else the computer's
    // name, upper-cased; "DEFAULT" when neither is known.
    static std::string GetTerminal(const std::string& LoginTerminal);
    // Str with the environment references (%NAME%) expanded; Str unchanged when the result would
    // not fit into 255 characters.
    static std::string ExpandEnvironmentVars(const std::string& Str);
    // The file's version numbers and its Comments and "SubVersion Revision" texts; zeros and
    // empty texts where the file has no such resource.
    static TVersionNumber GetFileVersion(const std::string& AFileName);
    // The process that owns the window; none when no process matches.
    static std::optional<TProcessEntry> ProcessEntryFromHandle(TWindowHandle AHandle);
    // The first top-level window whose process runs the executable AFileName (a name without
    // folder, compared without regard to case); 0 when there is none.
    static TWindowHandle HandleFromExeFileName(const std::string& AFileName);
    // Appends, in list order, the main executable's bitmap resource of each name, each inside an
    // update of the image list. A name the executable does not hold raises EResNotFound; the
    // images appended before it stay.
    static void LoadImagesFromRessource(TImageList& AImageList, const TStrings& AStringList);
    // Brings the window to the foreground even when this process is not in the foreground (where
    // the system has windows). Always True.
    static bool ForceForegroundWindow(TWindowHandle AHandle);
    // Raises the calling thread's last operating-system error as ECorvaneException of AClass and
    // AProcedure: "<ADescription>: <system text>", followed by "\rmethod <AMethod> in <ALib>
    // library." when AMethod or ALib is given.
    [[noreturn]] static void RaiseLastOSError(const std::string& AClass, const std::string& AProcedure,
                                              const std::string& ADescription, const std::string& AMethod,
                                              const std::string& ALib);
};
