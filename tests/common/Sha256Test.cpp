#include "Sha256.h"

#include "Parties.h"

#include <gtest/gtest.h>

#include <string>

namespace esiti {
namespace {

// The standard's examples, and a text given in pieces that cross its blocks.
TEST(Sha256, KnownDigestsWhateverThePieces)
{
    const struct {
        std::string text;
        std::string digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The processor's instructions, where it has them, and the portable code.
    for (const Sha256::Engine engine : {Sha256::Engine::Best, Sha256::Engine::Portable}) {
        for (const auto& [text, digest] : cases) {
            Sha256 whole(engine);
            whole.add(text);
            EXPECT_EQ(whole.hex(), digest) << text.size();
            for (std::size_t piece : {1u, 63u, 65u, 1000u}) {
                Sha256 pieces(engine);
                for (std::size_t at = 0; at < text.size(); at += piece)
                    pieces.add(std::string_view(text).substr(at, piece));
                EXPECT_EQ(pieces.hex(), digest) << text.size() << " in pieces of " << piece;
            }
        }
    }
}

// The codes that stand for "not known", which never make two parties one.
TEST(Parties, PlaceholderKeys)
{
    for (const char* key : {"", "ND", "00000000000", "99999999999", "1111111111111111", "0"})
        EXPECT_TRUE(format::isPlaceholderKey(key)) << key;
    for (const char* key : {"01763870225", "NDRMRA80A01H501X", "N", "AAAAAAAAAAA", "99999999998"})
        EXPECT_FALSE(format::isPlaceholderKey(key)) << key;
}

} // namespace
} // namespace esiti
