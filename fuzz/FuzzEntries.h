#pragma once
// Entry points of the fuzz targets: each takes one input of bytes and feeds it to one parser of the
// system. libFuzzer calls them in the fuzz build; the test build replays every corpus file through
// them. A fault shows as a sanitizer report or an abort; a hang as a time-out.
//
// Two libraries hold them, each with its own table of entries and its own corpora: zor_fuzz (fuzz/)
// the utility library's, the driver's, the installer's and the generator's; zor_fuzz_target
// (fuzz/target/) the target component's, since the generator's engine and the target cannot be
// linked into one program.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The input is an S-record program file, opened and read block by block; each of its lines also
// goes through the line parser.
int SRecordFile(const uint8_t* data, size_t size);
// The input is a profile (.ini) file: every section and key found is read back with the profile
// functions at several buffer sizes, then written.
int ProfileFile(const uint8_t* data, size_t size);
// The first line is a format, the rest the input of the formatted-input reader.
int ScanFormattedText(const uint8_t* data, size_t size);
// The first byte picks the code page (65001 or 932), the radix and the sign rule; the rest is a
// dialog value and a path text, handed to the value readers and the path functions.
int DialogValueAndPath(const uint8_t* data, size_t size);
// The input is option text: cut into items, matched, parsed as debugger-target options, appended.
int OptionText(const uint8_t* data, size_t size);
// The first line is an open string of the communications component, the rest its settings text:
// both given, read back and the device opened and closed (the USB driver stand-in has no devices).
int CommsSettingsText(const uint8_t* data, size_t size);
// The first four bytes shape an installer call record (slot counts and widths), the next fill its
// name and value tables, the rest is its parameter text and the source of an INI merge.
int InstallerRecord(const uint8_t* data, size_t size);
// The input is a project's setup file (".pgs"), read into a re-generation record, and a toolchain
// profile, read section by section.
int GeneratorSetupFiles(const uint8_t* data, size_t size);
// The first byte picks the first of the driver's commands that read from the emulator (the
// downloads among them); the rest is what the emulator sends once the driver is connected, one
// reply for each transfer the driver writes: a cut byte (how the reply goes out in transfers, see
// fuzz/ScriptedEmulator.h), a 16-bit little-endian length and its bytes.
int DeviceReplies(const uint8_t* data, size_t size);
// The input is what a USB device says of itself, as pieces of a 16-bit little-endian length and its
// bytes: its device descriptor, its configuration descriptor, its answer to every vendor request and
// its string descriptors; the driver opens it as the emulator, the communications component lists,
// opens and describes it.
int UsbDescriptors(const uint8_t* data, size_t size);
// The first byte picks the flow control and the latency allowance, the next two the start and stop
// characters of software flow control; the rest is what a serial device on COM3 sends the channel,
// which the host reads before it writes the same bytes back.
int SerialBytes(const uint8_t* data, size_t size);
// The first byte picks the device variant, the command port's interface id and whether the port is
// enabled at first; the rest is transactions, each three pieces of a 16-bit little-endian length and
// its bytes: the reply size and what to do first (enable or disable, reset, no reply buffer), the
// command the client sends, the reply the device answers with.
int CommandPort(const uint8_t* data, size_t size);
// The first two bytes pick an S-record layout (address length, bytes a record, header, start
// address), the rest are blocks of program bytes with their addresses: srec_cat (of the srecord
// package) writes them in that layout, and the reader must give back the same bytes.
int SRecordAgainstSrecCat(const uint8_t* data, size_t size);
// The first byte picks the family (its toolchain and CPU definition), the file-set kind, the
// operating mode and the start-up page's choices, the second the project kind; the rest is cut at
// form feeds into the generator folder's PG.ini, the toolchain profile, the CPU definition file and
// the vector template, which the wizard's data operations read as its pages do.
int WizardData(const uint8_t* data, size_t size);
// The first byte picks the toolchain; the rest is cut at form feeds into the machine's registry
// hive (the installed RTOS and debugger products the extension library lists), a makefile whose
// lines the make-rule parser answers ("file|options", ">name|value" for a macro), and the toolchain
// version of the matrix-core check. The option-parser plug-in converts each file's options, which
// become the family's option sets.
int ToolPlugins(const uint8_t* data, size_t size);
// Lines "name=value" are the version values of a loaded library's resource table; its version block
// is read and queried for the fixed information, the translation, each value and every other line
// of the input, and a line starting with '?' is the condition of an installer's version check.
int VersionResource(const uint8_t* data, size_t size);
// The input is the current user's registry hive file: every key and value is read, each value into
// buffers of its size and one byte short; a change saves the hive, which must read back the same.
int RegistryHive(const uint8_t* data, size_t size);
// The first byte picks the display language and a product key; the rest is the installer's ini file
// and, after a form feed, the machine's registry hive: the support-information program's user
// profile is read from both, made into its texts and saved back.
int InfocardProfile(const uint8_t* data, size_t size);
// --- zor_fuzz_target ---
// The input is a group's device file (and the firmware information file it may name) with its
// devices' sections, and the generator's device table "PgDef.ini"; its first line is also a debugger
// target's option text.
int DeviceFiles(const uint8_t* data, size_t size);
// The first byte picks the adapter ranges and the lower range; the rest is an S-record program laid
// out as a monitor program and as the adapter program with its version blocks.
int FirmwareImages(const uint8_t* data, size_t size);
// Each line (at most eight) is a line of the IDE's command window for a command with an argument
// of each kind: the tokeniser, the arguments and the continuation lines.
int CommandLines(const uint8_t* data, size_t size);
// The input is what the emulator answers the target, through a driver library of the fuzz entries'
// own. The first two bytes pick an installed group and device, the third the link sequence to start
// with (open, reconnect, the boots, the downloads, flash programming, power checks, reset, break and
// stop status, page reads, the event and trace unit's commands, the emulator's firmware check and
// rewrite...; every one runs); the rest is one reply (a 16-bit little-endian length and its bytes)
// for each link reply, memory read, status word or download acknowledgement the sequences ask for,
// in order.
int EmulatorReplies(const uint8_t* data, size_t size);
// As EmulatorReplies, but through the communications driver's own code: the rest of the input is
// what a scripted emulator on the USB stand-in sends, as DeviceReplies reads it: for each transfer
// the driver writes a cut byte (one transfer, transfers of 1 to 127 bytes or of whole 64-byte
// packets, or joined to the transfer still waiting), a 16-bit little-endian length and its bytes.
int SplitReplies(const uint8_t* data, size_t size);
// The first byte picks the kind of a finished command-engine response and whether its text length
// is the input's, six little-endian words its header fields, the rest its text: the monitor
// response reader takes it and answers its message, error number and error text.
int MonitorResponses(const uint8_t* data, size_t size);
// The first byte picks the kind of event unit and an entry of FAQ.lst; the rest is a device file
// whose SWTI and device sections the event and trace controller reads, and the FAQ.lst whose
// entry a target message links to. The input's last twelve bytes are also the conditions that every
// condition packet is laid out with, for the registers the file gave.
int EventUnitFiles(const uint8_t* data, size_t size);
// The input is zorhost's breakpoint list (read, saved and read back the same) and its line table.
int HostFiles(const uint8_t* data, size_t size);
// Up to four zorhost console lines, each a command that reads paths or numbers (picked by a byte),
// its arguments the input's characters repeated to lengths of up to 4,200; no target is connected.
int ZorhostLines(const uint8_t* data, size_t size);
// zorhost's debug session file and, after a form feed, the lines of a script that follow its
// "connect": the component reads the session's settings as it connects to the simulated board of
// the B1X-104, then runs the lines (at most eight).
int ZorhostSession(const uint8_t* data, size_t size);
// The first byte picks the board (the B1X-104; the B1X-316, whose flash lies at the top of a 24-bit
// address space; the B1X-L40 with its memory-space expansion; the B1X-318; the B1X-106M; the
// B1X-108E); the rest is a program file that "download" sends into the target connected to it.
int ZorhostDownload(const uint8_t* data, size_t size);
// zorhost's kept target session file (its stored values and session lines), alone in the store: read
// into an IDE whose target stays connected (the B1X-104's board), loaded into the target as after a
// connect (S_OK, or the answer of a value it could not read), saved back (S_OK) and written; what was
// written must read whole, and load and save again to the same store.
int TargetSessionFile(const uint8_t* data, size_t size);
// The same on the board of a four-channel device (the B1X-304) and of an event-controller device
// (the B1X-108E).
int TargetSessionFourChannels(const uint8_t* data, size_t size);
int TargetSessionEvents(const uint8_t* data, size_t size);
// What a person types or pipes into zorhost's console: the rest of the input, repeated as often as
// the first byte says, goes through a pipe to the console's line reader and its lines run (a line
// whose command could write a file or connect is echoed instead); no target is connected.
int ConsoleLines(const uint8_t* data, size_t size);
// The input is the generator fixture "host\Generator.ini" of a program folder beside the installed
// generator: loaded (its toolchains, debugger targets, source generators, phases and tool registry),
// and every toolchain and target record it makes for the generator read to its last text.
int GeneratorFixture(const uint8_t* data, size_t size);
// The first byte picks a project whose type opens the generator's wizard (Kalyx, Tessel and Vorta
// applications, a Tessel library, a Kalyx debugger-only project); the lines of the rest (at most 16)
// are the script's dialog lines after its "project new", with no text that names another folder.
int GeneratorDialogs(const uint8_t* data, size_t size);
// The first byte picks the elements' kind (text, number or byte), the lines are the elements of a
// host array, read as every list the host hands over (command files, download modules, string
// records, maps, file times, custom placeholders), written and read back; each text goes through
// the placeholder readers and the expansion.
int HostArrays(const uint8_t* data, size_t size);

struct Entry {
    const char* name; // also the folder of its corpus and the suffix of its fuzz target
    int (*run)(const uint8_t* data, size_t size);
};
extern const Entry kEntries[];
extern const size_t kEntryCount;
// The entry of that name, or null.
const Entry* FindEntry(const char* name);

} // namespace fuzz
