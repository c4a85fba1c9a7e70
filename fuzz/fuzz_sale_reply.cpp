// The sale reply: any body leaves place 0 alone and every sale value a finite number, and the
// fields land where a plain split by commas puts them.
#include "front/feed_rules.h"
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::array<double, 8> sale;
    sale.fill(-7); // a value no field can give back unless it was there
    hl::applySaleReply(body, sale);
    FUZZ_CHECK(sale[0] == -7, "place 0 changed to %g", sale[0]);
    for (int i = 1; i < 8; ++i)
        FUZZ_CHECK(std::isfinite(sale[i]), "place %d is %g", i, sale[i]);

    // How many fields the body has: pieces between commas, a leading empty piece dropped, a
    // trailing comma adding none. Places past that keep their value.
    size_t fields = 0;
    if (!body.empty()) {
        fields = 1;
        for (char c : body)
            fields += c == ',';
        if (body.back() == ',') --fields;
        if (body[0] == ',' && fields > 0) --fields;
    }
    for (size_t i = fields + 1; i < 8; ++i)
        FUZZ_CHECK(sale[i] == -7, "place %zu set with %zu fields", i, fields);
    return 0;
}
