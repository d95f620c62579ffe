/*
 * Checks the two text forms of the communications configuration: the <KEY|value> records that
 * SetSettings reads and GetSettings writes, and the positional [type|NAME|value] open strings that
 * Open reads and GetConfiguration writes. Setting INTERFACE picks the device object, and that
 * device decides which other keys are known, so INTERFACE has to come before them. Many tests run
 * a table of cases against one interface object, where a value set by one case stays for the next,
 * so the order of the rows matters. No test here attaches a device: the subject is the text, its
 * defaults and its error messages.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "driver/comms/CommsInterface.h"
#include "driver/comms/CommsSettingsParser.h"
#include "driver/comms/SerialCommsDevice.h"
#include "driver/comms/UsbCommsDevice.h"
#include "driver/comms/tests/CommsTestSupport.h"
#include "platform/testing/TempRoot.h"
#include "platform/usb/QiroUsb.h"

using commstest::Bstr;
using commstest::Take;

namespace {

// googletest builds a new fixture for each test, so comms starts with no interface chosen. The USB
// device list is shared by the whole process and is therefore reset both before and after.
class CommsSettings : public ::testing::Test {
protected:
    void SetUp() override { platform::usb::ResetDevices(); }
    void TearDown() override { platform::usb::ResetDevices(); }

    HRESULT Set(const std::string& text) { return comms.SetSettings(Bstr(text)); }
    std::string Settings() {
        BSTR b = nullptr;
        EXPECT_EQ(comms.GetSettings(&b), S_OK);
        return Take(b);
    }
    // Reading the message also clears it: a second call gives "No error". Call it once per failure
    // and keep the text if it is needed again.
    std::string LastError() {
        BSTR b = nullptr;
        comms.GetLastErrorText(&b);
        return Take(b);
    }
    HRESULT Open(const std::string& text) { return comms.Open(Bstr(text)); }
    std::string Configuration() {
        BSTR b = nullptr;
        EXPECT_EQ(comms.GetConfiguration(&b), S_OK);
        return Take(b);
    }

    CommsInterface comms;
};

// The interface is set first so that DEFAULT works on the serial keys. DEFAULT leaves INTERFACE as
// it is and fills in the twelve records after it.
TEST_F(CommsSettings, SerialDefaultsGiveTheThirteenRecords) {
    ASSERT_EQ(Set("<INTERFACE|SERIAL>"), S_OK);
    ASSERT_EQ(Set("<DEFAULT|>"), S_OK);
    EXPECT_EQ(Settings(), "<INTERFACE|SERIAL><PORT_NAME|COM1><BAUD|9600><DATA_BITS|8><PARITY|N><STOP_BITS|1>"
                          "<FLOW_CONTROL|NONE><XONCHAR|0x11><XOFFCHAR|0x13><WRITE_PAUSE_TIME|0>"
                          "<WRITE_PACKET_SIZE|NONE><LATENCY_ALLOWANCE_TIME|30><CALLBACKS|OFF>");
}

// The written records need one byte more than their text, for its end: a buffer that the text fills
// exactly has no room, one byte more takes it.
TEST_F(CommsSettings, WrittenRecordsNeedRoomForTheirEnd) {
    // A null name ends the table. The second member stays null because this test only writes,
    // which goes through the third.
    static const CommsSettingKey keys[] = {
        {"A", nullptr,
         [](CommsInterface&, char* out, size_t) {
             // A writer supplies the bare value; the parser adds the brackets, the key and the
             // bar, so "xy" becomes <A|xy>.
             std::strcpy(out, "xy");
             return int(kSettingsOk);
         }},
        {"B", nullptr,
         [](CommsInterface&, char* out, size_t) {
             std::strcpy(out, "z");
             return int(kSettingsOk);
         }},
        {nullptr, nullptr, nullptr},
    };
    CommsSettingsParser parser;
    parser.SetKeyTable(keys);
    parser.SetContext(&comms);
    const std::string all = "<A|xy><B|z>";
    // The text is 6 + 5 = 11 characters long, so a size of 12 succeeds and 11 answers
    // kSettingsNoRoom.
    const struct {
        size_t size;
        int answer;
    } cases[] = {{all.size() + 1, kSettingsOk}, {all.size(), kSettingsNoRoom}};
    for (const auto& c : cases) {
        // The old content shows that a successful write replaces the string and does not append to
        // it. What a failed write leaves in it is not checked.
        std::string out = "old";
        EXPECT_EQ(c.answer, parser.WriteSettings(out, c.size)) << c.size;
        if (c.answer == kSettingsOk) {
            EXPECT_EQ(all, out);
        }
    }
}

TEST_F(CommsSettings, RecordsApplyInOrderAndFailuresSayWhichKey) {
    struct Case {
        const char* text;
        HRESULT result;
        const char* message;
    };
    ASSERT_EQ(Set("<INTERFACE|SERIAL>"), S_OK);
    // Records take effect as they are read and are not rolled back: BAUD 38400 stays although
    // PARITY|X fails in the same text, and PARITY|E stays although the stray ">" makes the call
    // fail. Keys are case-sensitive, and text outside the brackets is ignored.
    const Case cases[] = {
        {"<BAUD|38400><PARITY|X>", E_FAIL, "Bad configuration parameter for key word \"PARITY\""},
        {"<FOO|1>", E_FAIL, "Unknown configuration key word \"FOO\""},
        {"<|1>", E_FAIL, "Unknown configuration key word \"\""},
        {"<baud|1>", E_FAIL, "Unknown configuration key word \"baud\""},
        {"no records at all", S_OK, "No error"},
        {"<CALLBACKS|MAYBE>", E_FAIL, "Bad configuration parameter for key word \"CALLBACKS\""},
        {"<INTERFACE|PARALLEL>", E_FAIL, "Bad configuration parameter for key word \"INTERFACE\""},
        {"<INTERFACE|SERIAL>", S_OK, "No error"},
        {"<PARITY>", E_FAIL, "Bad configuration parameter for key word \"PARITY\""},
        {"<PARITY|E> >", E_FAIL, "No error"}, // a stray ">" ends the parse, the message stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Set(c.text), c.result);
        EXPECT_EQ(LastError(), c.message);
        EXPECT_EQ(LastError(), "No error");
    }
    std::string s = Settings();
    // The rate also outlived the later <INTERFACE|SERIAL> row: naming the current interface again
    // does not reset its settings.
    EXPECT_NE(s.find("<BAUD|38400>"), std::string::npos);
    EXPECT_NE(s.find("<PARITY|E>"), std::string::npos);

    // A record of 1100 characters gets a message of its own, not the one for an unknown key.
    EXPECT_EQ(Set("<" + std::string(1100, 'A') + ">"), E_FAIL);
    EXPECT_EQ(LastError(), "Configuration parameter too long");
}

TEST_F(CommsSettings, NumbersOfTheSerialKeys) {
    ASSERT_EQ(Set("<INTERFACE|SERIAL><DEFAULT>"), S_OK);
    struct Case {
        const char* set;
        const char* expect;
    };
    // A number that cannot be used still answers S_OK, and its effect depends on the key: packet
    // size 5000 becomes NONE and "lots" becomes 0, a bad pause or an empty latency keeps the
    // earlier value, and 9 data bits become 8. XONCHAR and XOFFCHAR are read as hexadecimal with
    // or without 0x. The last row expects 0x12 for XONCHAR because an earlier row set it.
    const Case cases[] = {
        {"<WRITE_PACKET_SIZE|5000>", "<WRITE_PACKET_SIZE|NONE>"},
        {"<WRITE_PACKET_SIZE|512>", "<WRITE_PACKET_SIZE|512>"},
        {"<WRITE_PACKET_SIZE|lots>", "<WRITE_PACKET_SIZE|0>"},
        {"<WRITE_PAUSE_TIME|20><WRITE_PAUSE_TIME|x>", "<WRITE_PAUSE_TIME|20>"},
        {"<LATENCY_ALLOWANCE_TIME|7><LATENCY_ALLOWANCE_TIME|>", "<LATENCY_ALLOWANCE_TIME|7>"},
        {"<XONCHAR|11>", "<XONCHAR|0x11>"},
        {"<XONCHAR|0x12>", "<XONCHAR|0x12>"},
        {"<PORT_NAME|3>", "<PORT_NAME|COM3>"},
        {"<PORT_NAME|COM12>", "<PORT_NAME|COM12>"},
        {"<DATA_BITS|7>", "<DATA_BITS|7>"},
        {"<DATA_BITS|9>", "<DATA_BITS|8>"},
        {"<CALLBACKS|ON>", "<CALLBACKS|ON>"},
        {"<FLOW_CONTROL|SOFTWARE><XOFFCHAR|14>", "<FLOW_CONTROL|SOFTWARE><XONCHAR|0x12><XOFFCHAR|0x14>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(Set(c.set), S_OK);
        EXPECT_NE(Settings().find(c.expect), std::string::npos) << Settings();
    }
    auto* serial = dynamic_cast<CSerialCommsDevice*>(comms.device.get());
    ASSERT_NE(serial, nullptr);
    // 12 comes from the COM12 row, the last to set the port name.
    EXPECT_EQ(serial->portNumber(), 12u);
    // The line time truncates: exact multiples come out one below.
    ASSERT_EQ(Set("<BAUD|9600>"), S_OK);
    EXPECT_EQ(serial->GetTransmitTime(1), 1u);
    // With 8 data bits, no parity and one stop bit a character takes 10 bits, so 96 characters at
    // 9600 baud need exactly 100 ms, and the result is 99.
    EXPECT_EQ(serial->GetTransmitTime(96), 99u);
    // Unlike the numbers above, a refused parity fails the call, and the earlier N stays.
    EXPECT_EQ(Set("<PARITY|M>"), E_FAIL);
    EXPECT_NE(Settings().find("<PARITY|N>"), std::string::npos);
}

// Shows that the known keys change with the interface: PRODUCT is refused before USB is chosen,
// and the serial key WRITE_PAUSE_TIME is refused after.
TEST_F(CommsSettings, UsbKeysAndTheirTable) {
    EXPECT_EQ(Settings(), "<INTERFACE|NONE>");
    EXPECT_EQ(Set("<PRODUCT|x>"), E_FAIL); // the base table knows INTERFACE alone
    ASSERT_EQ(Set("<INTERFACE|USB><DEFAULT|>"), S_OK);
    EXPECT_EQ(Settings(), "<INTERFACE|USB><PRODUCT|PID_0301><BUSID|0><SUPPRESS_USB_CONFIG_DIALOG|OFF>");
    EXPECT_EQ(Set("<SUPPRESS_USB_CONFIG_DIALOG|on>"), E_FAIL);
    auto* usb = dynamic_cast<CUsbCommsDevice*>(comms.device.get());
    ASSERT_NE(usb, nullptr);
    struct Case {
        const char* product;
        int32_t filter;
    };
    // PID_ with four hexadecimal digits gives a numeric filter. The other two texts give -1, even
    // the one that holds a PID_ part after its VID_ part.
    for (const Case& c : {Case{"PID_12AB", 0x12AB}, Case{"VID_0ABC&PID_12AB", -1}, Case{"Some Device", -1}}) {
        ASSERT_EQ(Set(std::string("<PRODUCT|") + c.product + ">"), S_OK);
        EXPECT_EQ(usb->productFilter(), c.filter) << c.product;
    }
    EXPECT_EQ(Set("<WRITE_PAUSE_TIME|1>"), E_FAIL);
    // This replaces the device object, so the usb pointer must not be used from here on.
    ASSERT_EQ(Set("<INTERFACE|NONE>"), S_OK);
    EXPECT_EQ(Settings(), "<INTERFACE|NONE>");
}

TEST_F(CommsSettings, OpenStringsByPosition) {
    struct Case {
        const char* text;
        HRESULT result;
        const char* message;
    };
    // Records are expected in a fixed order: VERSION, INTERFACE, then PRODUCT and BUSID for USB or
    // BAUD and PORTNAME for serial. The message names the first one not found in its place, so
    // PORTNAME where BAUD belongs gives Expecting "BAUD". The row that succeeds is last because
    // the checks after the loop read its configuration.
    const Case cases[] = {
        {"", E_FAIL, "Expecting \"VERSION\""},
        {"[S|INTERFACE|USB] ", E_FAIL, "Expecting \"VERSION\""},
        {"[I|VERSION|1] ", E_FAIL, "Expecting \"INTERFACE\""},
        {"[I|VERSION|1] [S|INTERFACE|PARALLEL] ", E_FAIL,
         "Interface type \"PARALLEL\" is not supported by this DLL"},
        {"[I|VERSION|1] [S|INTERFACE|USB] [S|BUSID|0] ", E_FAIL, "Expecting \"PRODUCT\""},
        {"[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|PID_0310] ", E_FAIL, "Expecting \"BUSID\""},
        {"[I|VERSION|1] [S|INTERFACE|SERIAL] [S|PORTNAME|COM3] ", E_FAIL, "Expecting \"BAUD\""},
        // A record that is not a string stands for its name.
        {"[I|VERSION|1] [I|INTERFACE|5] ", E_FAIL, "Interface type \"INTERFACE\" is not supported by this DLL"},
        {"[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] ", S_OK, "No error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Open(c.text), c.result);
        EXPECT_EQ(LastError(), c.message);
        EXPECT_EQ(LastError(), "No error");
    }
    EXPECT_EQ(Configuration(), "[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] ");
    // The written configuration has to be accepted as an open string again and come back
    // unchanged.
    EXPECT_EQ(Open(Configuration()), S_OK);
    EXPECT_EQ(Configuration(), "[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|19200] [S|PORTNAME|COM3] ");

    // Inside an open string "]]" stands for one "]". The product is therefore a]b:
    // GetConfiguration doubles the bracket again, while GetSettings writes it once.
    ASSERT_EQ(Open("[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|a]]b] [S|BUSID|ABC123] "), S_OK);
    EXPECT_EQ(Configuration(), "[I|VERSION|1] [S|INTERFACE|USB] [S|PRODUCT|a]]b] [S|BUSID|ABC123] ");
    EXPECT_EQ(Settings(), "<INTERFACE|USB><PRODUCT|a]b><BUSID|ABC123><SUPPRESS_USB_CONFIG_DIALOG|OFF>");
}

// No interface is chosen here, so the calls reach the base device. Its answers must be failures
// with defined outputs, not leftovers of the caller's.
TEST_F(CommsSettings, VersionAndBaseDevice) {
    BSTR text = nullptr;
    uint32_t major = 0, minor = 0, build = 0;
    EXPECT_EQ(comms.GetVersion(&text, &major, &minor, &build), S_OK);
    // Only the beginning is compared; what follows the version number is left open.
    EXPECT_EQ(Take(text).rfind("Corvane Technology Communications DLL V3.240.185 ", 0), 0u);
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(minor, 240u);
    EXPECT_EQ(build, 185u);
    EXPECT_EQ(comms.GetVersion(nullptr, nullptr, nullptr, nullptr), S_OK);

    // With no interface chosen the open string still says SERIAL, with empty values, whereas
    // GetSettings reports NONE in that state.
    EXPECT_EQ(Configuration(), "[I|VERSION|1] [S|INTERFACE|SERIAL] [S|BAUD|] [S|PORTNAME|] ");
    comms.GetStatusText(&text);
    EXPECT_EQ(Take(text), "**Error: Using Driver Interface Base Class");
    CommsDeviceInfo info;
    // The call answers false and yet fills in the placeholder texts.
    EXPECT_FALSE(comms.device->GetDeviceInfo(info));
    EXPECT_EQ(info.name, "No Device");
    EXPECT_EQ(info.serial, "No Serial Number");
    EXPECT_EQ(comms.device->Open(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(comms.device->IsOpen());
    comms.device->Close();

    // The count starts at 7 and the object pointer below at 1, so the checks prove that the
    // failing calls overwrite them with 0 and null.
    uint32_t count = 7;
    CommsChannelSummary* table = nullptr;
    EXPECT_EQ(comms.GetChannels(&count, &table, nullptr), E_FAIL);
    EXPECT_EQ(count, 0u);
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(comms.GetChannel(0, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);

    void* face = nullptr;
    // Each listed interface id must give the same ICommsInterface pointer. The cast matters
    // because face is a void pointer and has to equal the address of that base.
    for (const IID& id : kCommsInterfaceIds) {
        EXPECT_EQ(comms.QueryInterface(id, &face), S_OK);
        EXPECT_EQ(face, static_cast<ICommsInterface*>(&comms));
    }
    // face still holds the pointer from the loop, so the null check shows that a refused id clears
    // it.
    EXPECT_EQ(comms.QueryInterface(kCommsChannelIds[0], &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
}

} // namespace
