/*
 * Turns a command line into one command run and a result file. ParseArgv takes argv[1] as the
 * output file, argv[2] as the command and the command's own parameters after it, and keeps them
 * only when all are valid. ExecuteCommand hands GetDiskSpace to the owned CommandExecutor and runs
 * SetRegistryForZelQual itself, copying any returned properties into m_mapProps. WriteOutputFile
 * then writes the error code, command, file name and properties. When ExecuteCommand runs without
 * a successful parse, no branch matches and the code becomes kErrorCommandFailed.
 */
#include "config_manager.h"

#include "command_executor.h"
#include "path_expansion_map.h"

#include <vetra/unique_handle.h>
// windows.h (through the owner types) renames SetProp to SetPropA; the
// member declared above keeps its own name.
#undef SetProp

#include <clocale>
#include <cstdio>
#include <memory>
#include <share.h>

namespace {

constexpr char kGetDiskSpace[] = "GetDiskSpace";
constexpr char kSetRegistryForZelQual[] = "SetRegistryForZelQual";

// Entries are numbered from 0 in the map's key order.
void printMap(const PropertyMap& map)
{
    int index = 0;
    for (const auto& [key, value] : map)
        std::printf("\t#%d, %s=%s\n", index++, key.c_str(), value.c_str());
}

}  // namespace

ConfigManager::ConfigManager() : m_executor(std::make_unique<CommandExecutor>()) {}

ConfigManager::~ConfigManager() = default;

bool ConfigManager::ParseArgv(int argc, const char* const* argv)
{
    // Three slots are the least: program, output file and command; "tool out.txt GetDiskSpace C:\"
    // gives argc 4.
    if (argc < 3) {
        std::printf("ParseArgv: Error-> Too Few Parameters!\n");
        m_errorCode = kErrorTooFewParameters;
        return false;
    }
    // Only the output name is checked here; an empty command is caught after the copy below.
    if (argv[1][0] == '\0') {
        std::printf("ParseArgv: Error-> Invalid Output FileName!\n");
        m_errorCode = kErrorInvalidOutputFile;
        return false;
    }
    m_outputFile = argv[1];

    const std::string command = argv[2];
    if (command.empty()) {
        std::printf("ParseArgv: Error-> Unrecognized Command: Command is empty or null!\n");
        m_errorCode = kErrorUnrecognizedCommand;
        return false;
    }
    // Parameters go into a local map first, so that a failed parse leaves
    // m_mapCommandParams empty.
    PropertyMap params;
    // GetDiskSpace needs argc of at least 4 and SetRegistryForZelQual at least 5, one slot per
    // parameter.
    if (command == kGetDiskSpace) {
        if (argc < 4) {
            std::printf("ParseArgv: Error-> Too Few Parameters for Command: %s!\n", command.c_str());
            m_errorCode = kErrorTooFewCommandParameters;
            return false;
        }
        params["DiskPath"] = argv[3];
    } else if (command == kSetRegistryForZelQual) {
        if (argc < 5) {
            std::printf("ParseArgv: Error-> Too Few Parameters for Command: %s!\n", command.c_str());
            m_errorCode = kErrorTooFewCommandParameters;
            return false;
        }
        params["VEKMInstallDir"] = argv[3];
        params["VEKMDataDir"] = argv[4];
    } else {
        std::printf("ParseArgv: Error-> Unrecognized Command\n");
        m_errorCode = kErrorUnrecognizedCommand;
        return false;
    }
    // The command, its parameters and kErrorNone are stored together, only once every check has
    // passed.
    m_mapCommandParams = std::move(params);
    m_command = command;
    m_errorCode = kErrorNone;
    return true;
}

void ConfigManager::ExecuteCommand()
{
    std::printf("... Executing command ...\n");
    CommandResult result;
    if (m_command == kGetDiskSpace)
        result = m_executor->GetDiskSpace(m_mapCommandParams["DiskPath"]);
    else if (m_command == kSetRegistryForZelQual)  // stores no properties
        result.succeeded =
            SetRegistryForZelQual(m_mapCommandParams["VEKMInstallDir"], m_mapCommandParams["VEKMDataDir"]);
    // SetProp overwrites by key, so a property returned twice keeps its last value.
    for (const auto& [key, value] : result.props)
        SetProp(key, value);
    // A command that is neither known name leaves succeeded false and so reports
    // kErrorCommandFailed.
    m_errorCode = result.succeeded ? kErrorNone : kErrorCommandFailed;
}

void ConfigManager::WriteOutputFile()
{
    std::setlocale(LC_ALL, "");
    // The whole text is formed before the file is touched, so that running
    // out of memory cannot leave a half-written result file behind.
    const std::string text = FormatResultFile(m_errorCode, m_command, m_outputFile, m_mapProps);

    // "wt" creates or truncates the file in text mode; _SH_DENYNO lets other processes open it
    // meanwhile.
    vetra::unique_c_file file(::_fsopen(m_outputFile.c_str(), "wt", _SH_DENYNO));
    if (!file) {
        std::printf("Error: Failed to create file - %s\n", m_outputFile.c_str());
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // release() hands the stream over so the owner does not close it a second time; fclose is
    // checked because buffered bytes are flushed there and can still fail.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        // A truncated result file would tell the caller less than it asked
        // for while looking complete; leave none instead.
        std::remove(m_outputFile.c_str());
        std::printf("Error: Failed to write file - %s\n", m_outputFile.c_str());
    }
}

void ConfigManager::DumpState() const
{
    std::printf("==== ConfigManager: Begin ============================\n");
    std::printf("command=%s\n", m_command.c_str());
    std::printf("output file=%s\n", m_outputFile.c_str());
    std::printf("error code=%d\n", m_errorCode);
    std::printf("m_mapProps size=%d\n", static_cast<int>(m_mapProps.size()));
    printMap(m_mapProps);
    std::printf("m_mapCommandParams size=%d\n", static_cast<int>(m_mapCommandParams.size()));
    printMap(m_mapCommandParams);
    std::printf("==== ConfigManager: End ============================\n");
}

// A key already present gets the new value instead of a second entry.
void ConfigManager::SetProp(const std::string& key, const std::string& value)
{
    m_mapProps[key] = value;
}
