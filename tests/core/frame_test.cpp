/*
 * Pins the link frame format byte for byte and the command table's codes, frame lengths, deadlines
 * and setting names. Build wraps frame::BuildFrame in a buffer of exactly kOverhead plus the
 * payload size. The worked frames fix the layout: bytes 0 to 1 are A5 6C, bytes 2 to 3 hold the
 * total length little-endian, then come type, address, 01, nine zeros and the command at byte 16.
 * The payload follows, then a 16-bit little-endian sum of every earlier byte, then AE. The table
 * test looks each code up with FindCommand and checks the shape it reports against the expected
 * frame length.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/commands.h"
#include "link/frame.h"

namespace kx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the buffer to exactly overhead plus payload; the length check then fails if BuildFrame
// writes a frame of any other size than the buffer.
Bytes Build(std::uint8_t type, std::uint8_t addr, std::uint8_t cmd, Bytes payload) {
    Bytes out(frame::kOverhead + payload.size());
    auto len = frame::BuildFrame(type, addr, cmd, payload.data(), payload.size(), out.data());
    EXPECT_EQ(len, out.size());
    return out;
}

// Example checksum for the search frame: A5+6C+14+81+FF+01+FF = 933 = 0x03A5, written low byte
// first as A5 03.
TEST(BuildFrame, WorkedExamplesByteForByte) {
    EXPECT_EQ(Build(0x81, 0xFF, CMD_SEARCH, {}),
              (Bytes{0xA5, 0x6C, 0x14, 0x00, 0x81, 0xFF, 0x01, 0,    0,    0,
                     0,    0,    0,    0,    0,    0,    0xFF, 0xA5, 0x03, 0xAE}));
    EXPECT_EQ(Build(0xA3, 0x01, CMD_READ_ALL, {}),
              (Bytes{0xA5, 0x6C, 0x14, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,
                     0,    0,    0,    0,    0,    0,    0x90, 0x5A, 0x02, 0xAE}));
    // A payload byte follows the command at byte 16, and the length grows to 0x15 = 21.
    EXPECT_EQ(Build(0xA3, 0x01, CMD_SET_OUTPUT_LAYOUT, {5}),
              (Bytes{0xA5, 0x6C, 0x15, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,   0,
                     0,    0,    0,    0,    0,    0x94, 0x05, 0x64, 0x02, 0xAE}));
    EXPECT_EQ(Build(0xA3, 0x01, CMD_SET_UMD_ENABLE, {2, 1}),
              (Bytes{0xA5, 0x6C, 0x16, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,
                     0,    0,    0,    0,    0,    0x95, 0x02, 0x01, 0x64, 0x02, 0xAE}));
    // Length 0x19 = 25 is 20 bytes of overhead plus 5 payload bytes; the zeros inside the payload
    // are carried as they are.
    EXPECT_EQ(Build(0xA3, 0x01, CMD_SET_UMD_TEXT, {0, 0x41, 0, 0x42, 0}),
              (Bytes{0xA5, 0x6C, 0x19, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,    0,   0,
                     0,    0,    0,    0x99, 0x00, 0x41, 0x00, 0x42, 0x00, 0xEB, 0x02, 0xAE}));
    EXPECT_EQ(Build(0xA3, 0x01, CMD_SET_DEVICE_NAME, {0x41, 0x42, 0}),
              (Bytes{0xA5, 0x6C, 0x17, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,   0,
                     0,    0,    0,    0,    0x91, 0x41, 0x42, 0x00, 0xE1, 0x02, 0xAE}));
    // Twelve payload bytes give length 0x20 = 32, and the sum reaches 0x856, so the checksum's
    // high byte is 08.
    EXPECT_EQ(Build(0xA3, 0x01, CMD_SET_NETWORK,
                    {0xC0, 0xA8, 0x01, 0x0A, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01}),
              (Bytes{0xA5, 0x6C, 0x20, 0x00, 0xA3, 0x01, 0x01, 0,    0,    0,    0,
                     0,    0,    0,    0,    0,    0xA6, 0xC0, 0xA8, 0x01, 0x0A, 0xFF,
                     0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01, 0x56, 0x08, 0xAE}));
}

// Checks the two little-endian fields at sizes where a single byte is no longer enough.
TEST(BuildFrame, LengthFieldAndChecksumAreLittleEndianAndWrap) {
    Bytes block(235, 0xFF);
    // 235 payload bytes plus 20 of overhead make 255, the largest length whose high byte is still
    // zero.
    Bytes f = Build(0xA3, 0x01, CMD_SET_ALL, block);
    ASSERT_EQ(f.size(), 255u);
    EXPECT_EQ(f[2], 0xFF);
    EXPECT_EQ(f[3], 0x00);
    // The checksum covers bytes 0 to 251, everything before itself; byte 254 is the trailer.
    unsigned sum = 0;
    for (std::size_t i = 0; i < 252; ++i)
        sum += f[i];
    EXPECT_EQ(f[252], sum & 0xFF);
    EXPECT_EQ(f[253], (sum >> 8) & 0xFF);
    EXPECT_EQ(f[254], 0xAE);

    // A payload long enough to carry the sum past 16 bits wraps modulo 65536.
    Bytes big(1036, 0xFF);
    // A raw code with a payload longer than any listed command, so only the framing arithmetic is
    // tested.
    Bytes g = Build(0xA3, 0x01, 0x90, big);
    unsigned gsum = 0;
    for (std::size_t i = 0; i < 17 + big.size(); ++i)
        gsum += g[i];
    // At least 1036 bytes of FF sum to 264180 or more, past 0xFFFF, so only the low 16 bits can be
    // stored.
    EXPECT_GT(gsum, 0xFFFFu);
    EXPECT_EQ(g[17 + big.size()] | (g[18 + big.size()] << 8), gsum & 0xFFFF);
    // 1036 + 20 = 1056 = 0x420, so the length's high byte is 04 and no longer zero.
    EXPECT_EQ(g[2] | (g[3] << 8), 1056);
}

// Each expected row ties a code to its name, request frame length, reply deadline in milliseconds
// and auto_only flag.
TEST(CommandTable, CodesShapesFrameLengthsAndDeadlines) {
    struct Expect {
        std::uint8_t code;
        const char* name;
        std::size_t frame_len;
        std::uint32_t deadline;
        bool auto_only;
    };
    const Expect expected[] = {
        {0xFF, "CMD_SEARCH", 20, 2000, false},
        {0x90, "CMD_READ_ALL", 20, 1000, false},
        {0x92, "CMD_SET_OUTPUT_FORMAT", 21, 1000, true},
        {0x93, "CMD_SET_BORDER_COLOR", 21, 1000, true},
        {0x94, "CMD_SET_OUTPUT_LAYOUT", 21, 1000, true},
        {0x95, "CMD_SET_UMD_ENABLE", 22, 500, true},
        {0x96, "CMD_SET_UMD_POSITION", 22, 500, true},
        {0x97, "CMD_SET_UMD_TEXT_COLOR", 22, 500, true},
        {0x98, "CMD_SET_UMD_BACK_COLOR", 22, 500, true},
        {0x9A, "CMD_SET_AUDIO_ENABLE", 22, 500, true},
        {0x9B, "CMD_SET_AUDIO_POSITION", 22, 500, true},
        {0x9C, "CMD_SET_AUDIO_TRANSPARENCY", 22, 500, true},
        {0x9D, "CMD_SET_AUDIO_COMBINATION", 22, 500, true},
        {0x9E, "CMD_SET_AUDIO_CHANNEL", 22, 500, true},
        {0x9F, "CMD_SET_INPUT_ENABLE", 22, 500, true},
        {0xA0, "CMD_SET_INPUT_TEXT_COLOR", 22, 500, true},
        {0xA1, "CMD_SET_INPUT_BACK_COLOR", 22, 500, true},
        {0xA2, "CMD_SET_INPUT_POSITION", 22, 500, true},
        {0xA3, "CMD_SAVE_CUSTOM", 21, 1000, false},
        {0xA4, "CMD_SET_BORDER_ENABLE", 21, 1000, true},
        {0xA5, "CMD_SET_ALL", 255, 500, false},
        {0xA6, "CMD_SET_NETWORK", 32, 1000, false},
    };
    for (const Expect& e : expected) {
        const CommandInfo* c = FindCommand(e.code);
        // Streams the code so a missing entry names itself.
        ASSERT_NE(c, nullptr) << int(e.code);
        EXPECT_EQ(c->name, e.name);
        // RequestLength with no size argument gives the frame length of the command's fixed shape,
        // e.g. 21 for one value byte.
        EXPECT_EQ(RequestLength(c->shape), e.frame_len) << c->name;
        EXPECT_EQ(c->DeadlineMs(), e.deadline) << c->name;
        EXPECT_EQ(c->auto_only, e.auto_only) << c->name;
    }
    // The text commands 0x99 and 0x91 carry variable payloads, so they are checked apart from the
    // fixed-length rows.
    EXPECT_EQ(FindCommand(0x99)->DeadlineMs(), 500u);
    EXPECT_EQ(FindCommand(0x91)->DeadlineMs(), 500u);
    // 53 = 20 of overhead + 1 line byte + 16 UTF-16 units of 2 bytes.
    EXPECT_EQ(RequestLength(FindCommand(0x99)->shape, 1 + 2 * 16), 53u);
    // The 22 listed rows plus 0x99 and 0x91 make 24; any extra entry fails here.
    EXPECT_EQ(Commands().size(), 24u);
}

TEST(CommandTable, InputColourAndPositionCodesAreNotInFieldOrder) {
    // The device takes 0xA0 for the text colour, 0xA1 for the background and 0xA2 for the
    // position, although the record keeps the position first.
    EXPECT_EQ(FindSetting("input_text_color")->code, CMD_SET_INPUT_TEXT_COLOR);
    // Pins the constant's value too, so a comparison with a constant that moved along with the
    // table cannot pass unnoticed.
    EXPECT_EQ(CMD_SET_INPUT_TEXT_COLOR, 0xA0);
    EXPECT_EQ(FindSetting("input_back_color")->code, 0xA1);
    EXPECT_EQ(FindSetting("input_position")->code, 0xA2);
    EXPECT_EQ(FindSetting("audio_in_ch")->code, 0x9E);
    EXPECT_EQ(FindSetting("border_enable")->code, 0xA4);
    // An unknown setting name yields a null pointer, not a fallback entry.
    EXPECT_EQ(FindSetting("no_such_field"), nullptr);
}

} // namespace
} // namespace kx
