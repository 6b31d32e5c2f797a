// The comparisons of a block of option text, in terms of the vector set V
// (Sse2 or Avx2): option_reader.cpp includes this once for each, so that
// the AVX2 copy is compiled for AVX2 alone and the other for every x86-64.
// Made to be included more than once, so without "#pragma once".

struct Compare {
    using Bytes = V::Bytes;
    static Bytes equal(Bytes x, unsigned char c) { return V::equal(x, V::all(c)); }
    // lowest <= x <= highest, unsigned.
    static Bytes within(Bytes x, unsigned char lowest, unsigned char highest) {
        const Bytes offset = V::minus(x, V::all(lowest));
        return V::equal(V::lowest(offset, V::all(static_cast<unsigned char>(highest - lowest))), offset);
    }
    // x <= highest, unsigned.
    static Bytes at_most(Bytes x, unsigned char highest) { return V::equal(V::lowest(x, V::all(highest)), x); }
};

// p holds 64 bytes and the two after them.
BlockMasks block_masks(const unsigned char* p) {
    using C = Compare;
    using Bytes = V::Bytes;
    BlockMasks m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    #pragma GCC unroll 4
    for (int i = 0; i < BLOCK / V::WIDTH; i++) {
        const unsigned char* at = p + V::WIDTH * i;
        const Bytes b = V::load(at);
        const Bytes next = V::load(at + 1);
        const Bytes after = V::load(at + 2);
        // An ASCII letter of either case, by its lower case: no other byte becomes one.
        const Bytes lower = V::either(b, V::all(0x20));
        const Bytes j = C::equal(lower, 'j'), l = C::equal(lower, 'l'), n = C::equal(lower, 'n');
        const Bytes q = C::equal(lower, 'q'), v = C::equal(lower, 'v'), dot = C::equal(b, '.');
        const Bytes paren = C::equal(b, '('), bracket = C::equal(b, '[');
        // The byte after as a digit's value: below 10 for a digit.
        const Bytes next_value = V::minus(next, V::all('0'));
        const Bytes next_digit = C::at_most(next_value, 9);
        const Bytes next_nonzero = V::differ(C::equal(next, 0), V::all(0xFF));
        const Bytes next_letter = C::within(V::either(next, V::all(0x20)), 'a', 'z');
        const Bytes next_one_to_five = C::at_most(V::minus(next_value, V::all(1)), 4);
        // Where read_decimal may find digits (white space, a sign, a digit)
        // lies within 0x01 to "9"; the few other bytes there only cost a look.
        const Bytes next_number = C::at_most(V::minus(next, V::all(1)), '9' - 1);
        const Bytes consuming =
            V::either(V::either(V::both(V::either(V::either(l, n), dot), next_nonzero), V::both(v, next_one_to_five)),
                      V::either(V::both(paren, next_digit), V::both(bracket, next_letter)));
        const Bytes in_order = V::either(V::either(j, C::equal(b, 0xCA)),
                                         V::either(V::both(n, next_number), V::both(dot, next_nonzero)));
        const unsigned shift = static_cast<unsigned>(V::WIDTH * i);
        m.consuming |= V::bits(consuming, shift);
        m.quote |= V::bits(C::equal(b, '\''), shift);
        m.r |= V::bits(C::equal(lower, 'r'), shift);
        m.k |= V::bits(C::equal(lower, 'k'), shift);
        m.method |= V::bits(q, shift);
        m.follow_level |= V::bits(V::both(V::both(q, next_digit), C::within(after, '0', '3')), shift);
        m.baud_rate |= V::bits(paren, shift);
        m.drive |= V::bits(V::both(bracket, next_letter), shift);
        m.dictionary |= V::bits(V::both(V::either(C::equal(b, ']'), C::equal(b, '{')), C::at_most(next_value, 2)), shift);
        m.speed |= V::bits(V::both(v, next_one_to_five), shift);
        m.in_order |= V::bits(in_order, shift);
    }
    return m;
}

