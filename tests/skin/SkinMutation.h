// Mutation runs of the skin readers: byte-level changes of a skin file, repeatable from a seed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>

namespace SkinTest
{
/// One to four mutations of the text: a flipped bit, a replaced, inserted or removed byte, a removed or
/// duplicated run of bytes. The replaced and inserted bytes are often taken from special (a literal whose
/// characters change the structure of the file more often than random bytes do).
template <size_t N> std::string Mutate(std::string text, std::mt19937& random, const char (&special)[N])
{
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count && !text.empty(); ++i)
    {
        const size_t at = random() % text.size();
        const size_t length = 1 + random() % std::min<size_t>(24, text.size() - at);
        const char character = special[random() % (N - 1)];
        switch (random() % 7)
        {
        case 0: text[at] = static_cast<char>(text[at] ^ (1 << (random() % 8))); break;
        case 1: text[at] = character; break;
        case 2: text.insert(at, 1, character); break;
        case 3: text[at] = static_cast<char>(random() % 256); break;
        case 4: text.erase(at, length); break;
        case 5: text.insert(at, text.substr(at, length)); break;
        default: text.insert(random() % text.size(), text.substr(at, length)); break;
        }
    }
    return text;
}
} // namespace SkinTest
