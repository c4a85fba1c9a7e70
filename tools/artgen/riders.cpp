// The Mippozens: one person builder with parameters, and the 71 kinds (plus Benno) as looks.
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen {

namespace {

// Picks the code paths for body and head. Riders who differ from a person only in colours, hat or
// ears, such as the elves of kinds 58 to 61, stay Human and so keep hair and ordinary clothes.
enum Species { Human, Alien, Robot, Ghost, Pumpkin, Snowman, Reindeer, Mummy, Werewolf, Astronaut };
// Most styles are drawn in two parts, drawHairBack behind the head and drawHairCap on it. VeryLong
// and Braid have no case in drawHairBack; their falling part comes from drawLongHair, and on the
// head they get the ordinary fringe.
enum Hair { Bald, Short, Long, Bun, Curly, Pony, Spiky, Side, Afro, Pigtails, Mohawk, Bob, VeryLong, Braid };
enum Hat {
    NoHat,
    HardHat,
    PoliceCap,
    Beanie,
    WitchHat,
    SantaHat,
    ElfHat,
    ChefHat,
    BallCap,
    TopHat,
    Bellhop,
    Beret,
    Headband,
    SunHat,
    Headphones,
    Bowler
};
// A prop is drawn at the left hand, apart from the Sack, which follows the right hand, and the
// Backpack, which is drawn before the body.
enum Prop {
    NoProp,
    Handbag,
    Cane,
    Sack,
    Camera,
    Bags,
    Backpack,
    Box,
    Briefcase,
    Phone,
    Gift,
    Wand,
    Balloon,
    Book,
    Flowers,
    Umbrella,
    Cup
};

// Everything the drawing code knows about a rider's appearance, apart from a few details tied to
// the kind number in drawRiderFrame. The defaults are a complete plain person, so a look needs to
// set only what differs.
struct Look {
    Species species = Human;
    // The accent is shared by several parts: tie, bow tie, neck scarf, cape lining, hat bands,
    // bags, book, cup and robot lights. A look with two of these gets both in one colour, like the
    // red umbrella and bow tie of ordinary rider 23.
    Color skin = hex(0xF2C6A0), hair = hex(0x5A3A22), shirt = hex(0x4D96FF), pants = hex(0x3A4A6B),
          shoes = hex(0x3B2A2A), hatColor = hex(0xFFC93C), accent = pal::pink;
    Hair hairStyle = Short;
    Hat hat = NoHat;
    Prop prop = NoProp;
    double build = 1.0;  // body width factor: 0.8 slim to 1.4 round
    double height = 0.0; // points taller (positive) or shorter (negative) than the usual rider
    // Some flags override others in the drawing: shades replace the eyes and hide glasses and
    // blinking, and a mask covers the eyes and paints its own. A vest or scrubs also stops the
    // arms from being darkened against the shirt.
    bool glasses = false, shades = false, mask = false, beard = false, moustache = false, tie = false,
         chain = false, vest = false, stripes = false, skirt = false, cape = false, apron = false,
         antennae = false, pointyEars = false, blush = false, scrubs = false, jacketOpen = false,
         coat = false, bowTie = false, pattern = false, plaid = false;
};

// Indexed without a check by the rider table and by lookFor. The formulas there take the remainder
// by 6, the length of this list, so they must change with it.
const Color kSkins[] = {hex(0xFFDFC4), hex(0xF2C6A0), hex(0xE0A878),
                        hex(0xC68652), hex(0x9C6B43), hex(0x6E4B2E)};
const Color kHairs[] = {hex(0x2B1D14), hex(0x5A3A22), hex(0xA0522D), hex(0xE8C872),
                        hex(0xD0D0D0), hex(0x1A1A1A), hex(0xC0392B), hex(0x8E44AD)};
// Builds one ordinary rider from a compact description.
struct Person {
    // skin and hair are indexes into kSkins (0 to 5) and kHairs (0 to 7), not colours; shirt and
    // pants are colours written as 0xRRGGBB.
    int skin, hair;
    Hair style;
    uint32_t shirt, pants;
    double build, height;
};

// Fills in only what the table holds. Hat, prop, accent and all the flags stay at their defaults
// until the switch in ordinary sets them.
Look person(const Person& p) {
    Look l;
    l.skin = kSkins[p.skin];
    l.hair = kHairs[p.hair];
    l.hairStyle = p.style;
    l.shirt = hex(p.shirt);
    l.pants = hex(p.pants);
    l.build = p.build;
    l.height = p.height;
    return l;
}

// Takes 0 to 29; lookFor passes kind - 21, so kind 33 is row 12, the girl with the balloon. A
// negative number would index before the table.
Look ordinary(int i) {
    // Thirty ordinary riders, each a person of their own: role, build, height, hair and clothes.
    static const Person people[30] = {
        {1, 0, Short, 0xF4F4F4, 0x3A4A6B, 1.0, 0.5},      // office worker
        {0, 6, VeryLong, 0xF15BB5, 0x3D5A80, 0.9, 0},     // shopper
        {3, 0, Spiky, 0x6BCB77, 0x3A4A6B, 0.85, -3},      // schoolboy
        {2, 1, Short, 0xF4F4F4, 0x2F2F3A, 1.38, 0},       // chef
        {1, 3, Bun, 0x2EC4B6, 0x2EC4B6, 0.95, 0},         // nurse
        {0, 2, Short, 0xFF9F1C, 0xC8A878, 1.3, -0.5},     // tourist
        {4, 0, Short, 0xB08850, 0x6B4F3A, 1.05, 0.5},     // courier
        {2, 2, Pony, 0xC6F432, 0x2F2F3A, 0.8, 1.5},       // jogger
        {5, 5, VeryLong, 0x9B5DE5, 0x2F2F3A, 0.85, -1.5}, // teen with a phone
        {1, 1, Short, 0x3D5A80, 0x2F2F3A, 1.0, 0},        // painter
        {4, 5, Bob, 0x4A4E69, 0x4A4E69, 0.95, 0.5},       // businesswoman
        {5, 0, Afro, 0xFFD93D, 0x3A4A6B, 1.0, 0},         // music fan
        {1, 3, Pigtails, 0xFF6B9E, 0xFF6B9E, 0.8, -4},    // little girl with a balloon
        {0, 2, Short, 0x8D9AA6, 0x2F2F3A, 0.85, 1.5},     // tall man in a beanie
        {2, 1, Bun, 0x6BAA75, 0x8D6E63, 0.95, 0},         // librarian
        {3, 0, Short, 0x3D7BD9, 0x3D7BD9, 1.3, 0},        // mechanic
        {0, 4, Curly, 0xF4F4F4, 0x4A4E69, 1.0, 0},        // scientist
        {1, 7, Mohawk, 0x262630, 0x4A4E69, 0.85, 0.5},    // punk
        {4, 2, Braid, 0x8BC34A, 0x6B4F3A, 1.0, 0},        // gardener
        {2, 1, Side, 0x8D6E63, 0x6B4F3A, 1.4, 0.5},       // portly businessman
        {5, 0, Afro, 0xFF8A3D, 0xFF8A3D, 1.0, 0},         // woman in an orange dress
        {3, 0, Braid, 0xF4F4F4, 0x2E7D32, 0.9, -0.5},     // florist
        {5, 0, Short, 0xFF7043, 0xF4F4F4, 0.85, 1.8},     // tall teen in a cap
        {0, 4, Side, 0x78909C, 0x546E7A, 1.05, 0},        // gentleman with an umbrella
        {1, 3, Long, 0x7FDBDA, 0x4A4E69, 0.9, 0},         // woman with a coffee
        {4, 0, Pigtails, 0xFFD93D, 0x3D5A80, 0.85, -2.5}, // student with glasses
        {3, 0, Bald, 0xD84343, 0x3A4A6B, 1.4, 1},         // big friendly man in plaid
        {0, 5, VeryLong, 0x2F2F3A, 0x2F2F3A, 0.85, -1},   // goth teen
        {4, 4, Side, 0xF4F4F4, 0x3A4A6B, 1.0, 0.5},       // doctor
        {2, 1, Bun, 0x2EC4B6, 0x6B4F3A, 0.95, 1},         // bearded man with a man bun
    };
    // The row and the case with the same number describe one rider together, so rows cannot be
    // reordered without moving the cases too. The switch runs second and may replace what the row
    // set.
    Look l = person(people[i % 30]);
    switch (i % 30) {
    case 0:
        l.tie = true, l.accent = hex(0x3D7BD9), l.prop = Briefcase;
        break;
    case 1:
        l.prop = Bags, l.accent = pal::teal, l.skirt = true;
        break;
    case 2:
        l.prop = Backpack, l.accent = pal::orange;
        break;
    case 3:
        l.hat = ChefHat, l.apron = true, l.hatColor = hex(0xFFFFFF), l.moustache = true;
        break;
    case 4:
        // Scrubs bring the red cross on the chest and arms in the same shade as the shirt.
        l.scrubs = true;
        break;
    case 5:
        l.prop = Camera, l.hat = SunHat, l.hatColor = hex(0xF2D48A), l.accent = pal::teal, l.pattern = true;
        break;
    case 6:
        l.prop = Box, l.hat = BallCap, l.hatColor = hex(0x6D4C41);
        break;
    case 7:
        l.hat = Headband, l.hatColor = pal::red;
        break;
    case 8:
        l.prop = Phone;
        break;
    case 9:
        // The shirt colour of the table row is replaced here by near white, so the dark stripes
        // stand out.
        l.beard = true, l.hat = Beret, l.hatColor = pal::red, l.stripes = true, l.shirt = hex(0xF4F4F4);
        break;
    case 10:
        l.coat = true, l.skirt = true, l.prop = Briefcase, l.accent = pal::pink;
        break;
    case 11:
        l.hat = Headphones, l.hatColor = pal::red;
        break;
    case 12:
        l.skirt = true, l.prop = Balloon, l.accent = pal::red, l.blush = true;
        break;
    case 13:
        // Replaces the hair colour of the row. The beard is filled with the hair colour as well,
        // so both turn red together.
        l.hat = Beanie, l.hatColor = pal::teal, l.beard = true, l.coat = true, l.hair = hex(0xC0392B);
        break;
    case 14:
        l.glasses = true, l.skirt = true, l.prop = Book, l.accent = hex(0x9B5DE5);
        break;
    case 15:
        l.hat = BallCap, l.hatColor = pal::red, l.beard = true, l.vest = false, l.accent = pal::gold;
        break;
    case 16:
        // With a coat, the tie flag also makes the opening at the neck white instead of a lighter
        // shade of the coat.
        l.coat = true, l.glasses = true, l.tie = true, l.accent = pal::teal, l.shirt = hex(0xFFFFFF);
        break;
    case 17:
        // The pink is not in kHairs, so it replaces the colour picked by the row.
        l.hair = pal::pink, l.jacketOpen = true;
        break;
    case 18:
        l.hat = SunHat, l.hatColor = hex(0xE8C872), l.apron = true, l.accent = hex(0x2E7D32),
        l.prop = Flowers;
        break;
    case 19:
        l.tie = true, l.accent = pal::gold, l.moustache = true, l.prop = Briefcase;
        break;
    case 20:
        l.skirt = true, l.prop = Handbag, l.accent = pal::teal;
        break;
    case 21:
        l.apron = true, l.accent = hex(0x2E7D32), l.prop = Flowers;
        break;
    case 22:
        l.hat = BallCap, l.hatColor = hex(0x3D7BD9), l.prop = Phone;
        break;
    case 23:
        l.hat = Bowler, l.hatColor = hex(0x37474F), l.moustache = true, l.prop = Umbrella, l.bowTie = true,
        l.accent = pal::red;
        break;
    case 24:
        l.prop = Cup, l.accent = hex(0xFFFFFF), l.skirt = true;
        break;
    case 25:
        l.glasses = true, l.prop = Backpack, l.accent = pal::red, l.skirt = true;
        break;
    case 26:
        // This rider is bald, so the hair colour shows only in the beard.
        l.beard = true, l.hair = hex(0x2B1D14), l.plaid = true, l.prop = Cup, l.accent = pal::orange;
        break;
    case 27:
        l.accent = hex(0x9B5DE5), l.skirt = true, l.prop = Book;
        break;
    case 28:
        l.coat = true, l.glasses = true, l.scrubs = true, l.shirt = hex(0x7FB3D5), l.pants = hex(0x7FB3D5);
        break;
    case 29:
        l.beard = true, l.glasses = true, l.prop = Cup, l.accent = hex(0xF4F4F4);
        break;
    }
    return l;
}

// Maps a kind number to its look: 0 is the lift operator, 21 to 50 are the ordinary riders, the
// others have cases of their own. A number outside 0 to 71 gets the plain default person. The look
// is built anew on each call, so the caller may change its copy.
Look lookFor(int kind) {
    Look l;
    if (kind == 0) { // Benno, the lift operator
        l.skin = hex(0xF2C6A0), l.hair = hex(0x4A2F1E), l.shirt = pal::red, l.pants = hex(0x2F2F3A);
        l.hat = Bellhop, l.hatColor = pal::red, l.moustache = true, l.accent = pal::gold, l.build = 1.05;
        return l;
    }
    switch (kind) {
    case 1:
        // This hat colour also decides the vest colour in drawRiderFrame: a yellow hat gives an
        // orange vest, the orange hat of the next case a yellow one.
        l.hat = HardHat, l.hatColor = hex(0xFFD23F), l.vest = true, l.shirt = hex(0xFF8A3D),
        l.pants = hex(0x3D5A80), l.build = 1.15;
        break;
    case 2:
        l.hat = HardHat, l.hatColor = hex(0xFF8A3D), l.vest = true, l.shirt = hex(0xD4E157),
        l.skin = kSkins[4], l.beard = true, l.hair = kHairs[0], l.pants = hex(0x4A4E69), l.build = 1.2;
        break;
    case 3:
        l.hairStyle = Bun, l.hair = hex(0xD8D8D8), l.shirt = hex(0xB57EDC), l.skirt = true, l.glasses = true,
        l.prop = Handbag, l.accent = hex(0xE63946), l.blush = true, l.pants = hex(0x7D5BA6);
        break;
    case 4:
        l.hairStyle = Side, l.hair = hex(0xE0E0E0), l.moustache = true, l.shirt = hex(0xA1887F),
        l.pants = hex(0x6B4F3A), l.prop = Cane, l.blush = true, l.skin = kSkins[2];
        break;
    case 5:
        l.stripes = true, l.mask = true, l.hat = Beanie, l.hatColor = hex(0x2F2F3A), l.prop = Sack,
        l.pants = hex(0x2F2F3A);
        break;
    case 6:
        l.stripes = true, l.mask = true, l.hairStyle = Spiky, l.hair = kHairs[0], l.skin = kSkins[3],
        l.prop = Sack, l.pants = hex(0x4A4E69), l.build = 1.15;
        break;
    case 7:
        // The gold star of kinds 7 and 8 is not part of the look; drawRiderFrame adds it by kind
        // number.
        l.hat = PoliceCap, l.hatColor = pal::navy, l.shirt = pal::navy, l.pants = hex(0x1E2A4A), l.tie = true,
        l.accent = hex(0x1E2A4A), l.skin = kSkins[1];
        break;
    case 8:
        l.hat = PoliceCap, l.hatColor = pal::navy, l.shirt = pal::navy, l.pants = hex(0x1E2A4A),
        l.hairStyle = Pony, l.hair = kHairs[2], l.skin = kSkins[4];
        break;
    case 9:
        l.shirt = hex(0x90A4AE), l.pants = hex(0x546E7A), l.hairStyle = Short;
        break;
    case 10:
        l.shirt = hex(0xBCAAA4), l.pants = hex(0x6D4C41), l.hairStyle = Long, l.hair = kHairs[1],
        l.skin = kSkins[3];
        break;
    case 11:
        l.shirt = hex(0x262630), l.tie = true, l.accent = pal::pink, l.shades = true, l.chain = true,
        l.pants = hex(0x262630), l.hairStyle = Side, l.hair = kHairs[0];
        break;
    case 12:
        l.shirt = pal::pink, l.pants = hex(0xD6457F), l.shades = true, l.chain = true, l.tie = true,
        l.accent = hex(0xFFFFFF), l.skin = kSkins[4], l.hairStyle = Short;
        break;
    case 13:
        l.shirt = hex(0xF4F4F4), l.accent = pal::pink, l.tie = true, l.pants = hex(0xF4F4F4), l.shades = true,
        l.hairStyle = Long, l.hair = hex(0xE8C872), l.chain = true;
        break;
    case 14:
        l.shirt = hex(0x262630), l.pants = hex(0x262630), l.hat = TopHat, l.hatColor = hex(0x262630),
        l.accent = pal::pink, l.tie = true, l.moustache = true, l.chain = true, l.skin = kSkins[0];
        break;
    case 15:
        l.shirt = hex(0xFF5FA2), l.skirt = true, l.pants = hex(0xFF5FA2), l.hairStyle = Long,
        l.hair = hex(0xF5D76E), l.shades = true, l.chain = true, l.prop = Handbag, l.accent = pal::gold;
        break;
    case 16:
        l.shirt = hex(0x7B2CBF), l.pants = hex(0x5A189A), l.tie = true, l.accent = pal::pink, l.shades = true,
        l.hairStyle = Curly, l.hair = kHairs[0], l.skin = kSkins[5], l.chain = true;
        break;
    case 17:
        l.shirt = pal::gold, l.pants = hex(0x262630), l.tie = true, l.accent = pal::pink, l.shades = true,
        l.hairStyle = Spiky, l.hair = pal::pink, l.chain = true, l.skin = kSkins[2];
        break;
    case 18:
    case 19:
    case 20:
        // The three aliens differ by kind: 18 is green in a dark suit, 19 violet in a pink suit
        // with a dark tie and no chain, 20 turquoise in a white suit with shades.
        l.species = Alien, l.skin = kind == 19 ? hex(0xB388FF) : (kind == 20 ? hex(0x64DFDF) : hex(0x7BD66F));
        l.shirt = kind == 18 ? hex(0x262630) : (kind == 19 ? pal::pink : hex(0xF4F4F4));
        // The trousers copy the shirt, so this has to come after the shirt is chosen.
        l.pants = l.shirt, l.tie = true, l.accent = kind == 19 ? hex(0x262630) : pal::pink, l.antennae = true;
        l.hairStyle = Bald, l.shades = kind == 20, l.chain = kind != 19, l.build = 0.85;
        break;
    case 51:
        // The accent colours both the tie and the inside of the cape, which is what shows from the
        // front.
        l.cape = true, l.shirt = hex(0x262630), l.pants = hex(0x262630), l.skin = hex(0xE8E4F0),
        l.hair = hex(0x1A1A1A), l.hairStyle = Side, l.accent = pal::red, l.tie = true;
        break;
    case 52:
        // Skin and shirt share one colour, so the bandage lines on head and body look like one
        // wrapping.
        l.species = Mummy, l.skin = hex(0xEDE3C8), l.shirt = hex(0xEDE3C8), l.pants = hex(0xE0D4B4);
        break;
    case 53:
        l.hat = WitchHat, l.hatColor = hex(0x3C1E5A), l.skin = hex(0x9BD77A), l.shirt = hex(0x3C1E5A),
        l.skirt = true, l.pants = hex(0x2A1540), l.hairStyle = Long, l.hair = hex(0xFF7A00), l.prop = Wand;
        break;
    case 54:
        l.skin = hex(0x9DB58A), l.shirt = hex(0x7A8B6A), l.pants = hex(0x5A4A6A), l.hairStyle = Spiky,
        l.hair = hex(0x3A3A2A), l.jacketOpen = true;
        break;
    case 55:
        l.species = Ghost, l.skin = hex(0xF8F8FF), l.shirt = hex(0xF8F8FF);
        break;
    case 56:
        l.species = Werewolf, l.skin = hex(0x8D6E63), l.hair = hex(0x5D4037), l.shirt = hex(0x5C7A99),
        l.pants = hex(0x3A4A6B), l.jacketOpen = true, l.build = 1.2;
        break;
    case 57:
        l.species = Pumpkin, l.skin = hex(0xFF8A1F), l.shirt = hex(0x3C7A3C), l.pants = hex(0x3A2A1A);
        break;
    case 58:
    case 59:
    case 60:
    case 61:
        // Odd kinds wear a red hat and trousers with a green shirt, even kinds the reverse, so
        // neighbours in the group differ.
        l.hat = ElfHat, l.hatColor = (kind % 2) ? pal::red : hex(0x2E9E4F),
        l.shirt = (kind % 2) ? hex(0x2E9E4F) : pal::red;
        // Kinds 58 to 61 get skins 2, 4, 0 and 2.
        l.pants = (kind % 2) ? pal::red : hex(0x2E9E4F), l.pointyEars = true, l.skin = kSkins[(kind * 2) % 6];
        // The remainder by 4 keeps to the first four hair colours and gives each of the four elves
        // a different one: 3, 0, 1 and 2.
        l.hair = kHairs[(kind + 1) % 4], l.hairStyle = kind == 60 ? Pony : Short, l.build = 0.85,
        l.blush = true;
        l.prop = kind == 59 ? Gift : NoProp;
        break;
    case 62:
        // The accent is the scarf and also the band of the top hat.
        l.species = Snowman, l.skin = hex(0xFAFAFF), l.hat = TopHat, l.hatColor = hex(0x262630),
        l.accent = pal::red;
        break;
    case 63:
        l.species = Reindeer, l.skin = hex(0xA0693C), l.shirt = hex(0xA0693C), l.pants = hex(0x7A4E2A),
        l.accent = pal::red;
        break;
    case 64:
        // The near white hair colour is what makes the beard white; the moustache uses a darker
        // shade of it, so it stays visible on the beard.
        l.hat = SantaHat, l.hatColor = pal::red, l.shirt = pal::red, l.pants = pal::red, l.beard = true,
        l.moustache = true, l.hair = hex(0xF4F4F4), l.hairStyle = Side, l.build = 1.3, l.blush = true,
        l.prop = Sack, l.accent = hex(0x262630);
        break;
    case 65:
    case 66:
    case 67:
    case 68:
        // Suits in four clear colours with white panels, so the crew tell apart at a glance.
        l.species = Astronaut;
        l.shirt = kind == 65   ? hex(0xFF7A2F)
                  : kind == 66 ? hex(0x2EC4B6)
                  : kind == 67 ? hex(0xE63946)
                               : hex(0x9B5DE5);
        // The trousers are derived from the suit colour chosen just above, so the order matters.
        l.pants = darker(l.shirt, 0.12), l.accent = hex(0xF4F4F4), l.shoes = hex(0xF4F4F4);
        // The skins alternate: 65 * 3 = 195 leaves 3, and 66 * 3 = 198 leaves 0. Kind 67 is
        // broader and kind 68 a point shorter, so the crew also differ in outline.
        l.skin = kSkins[(kind * 3) % 6], l.build = kind == 67 ? 1.2 : 1.05, l.height = kind == 68 ? -1 : 0;
        break;
    case 69:
    case 70:
    case 71:
        l.species = Robot, l.skin = kind == 69 ? hex(0xB0BEC5) : kind == 70 ? hex(0xFFC93C) : hex(0x7FDBDA);
        // Body and legs take their colour from the metal set as skin, so a new robot needs just
        // that one colour and an accent for its lights.
        l.shirt = l.skin, l.pants = darker(l.skin, 0.2), l.accent = kind == 71 ? pal::red : pal::teal,
        l.antennae = true;
        break;
    default:
        // The ordinary kinds have no case above and arrive here. Any other number falls through to
        // the default look.
        if (kind >= 21 && kind <= 50) return ordinary(kind - 21);
        break;
    }
    return l;
}

// ---- the person builder ------------------------------------------------------------------------

enum class Pose { Walk, Idle, Blink, Watch, Breathe, Angry, Stamp, Read, PageTurn, Stretch, Away };

// A frame number split into what the rider does and how far the movement has got. The pose selects
// arms, face and paper; the step moves feet, hands and steam.
struct FrameSpec {
    Pose pose = Pose::Idle;
    int step = 0; // 0..3 inside its animation
};

// Frames come in groups of four: 0 to 3 walk, 4 to 7 wait, 8 to 11 are angry, or stretching for
// Benno, 12 to 15 read, and 16 upwards walk away. Frame 5 is a blink, frame 9 a stamp and frame 14
// the turning page.
FrameSpec specFor(int frame, bool benno) {
    FrameSpec f;
    // Works for all groups because each one starts at a multiple of 4: frame 18 is step 2 of
    // walking away.
    f.step = frame % 4;
    if (frame >= 16)
        f.pose = Pose::Away;
    else if (frame < 4)
        f.pose = Pose::Walk;
    else if (frame < 8)
        f.pose = f.step == 1   ? Pose::Blink
                 : f.step == 2 ? Pose::Watch
                 : f.step == 3 ? Pose::Breathe
                               : Pose::Idle;
    else if (frame < 12)
        f.pose = benno ? Pose::Stretch : (f.step % 2 ? Pose::Stamp : Pose::Angry);
    else
        f.pose = f.step == 2 ? Pose::PageTurn : Pose::Read;
    return f;
}

void limb(cairo_t* cr, double x0, double y0, double x1, double y1, Color c, double w) {
    // An outlined limb: a thick dark stroke with a coloured stroke inside.
    line(cr, x0, y0, x1, y1, pal::outline, w + 1.4);
    // Drawn second and 1.4 narrower, so 0.7 of the dark stroke remains on either side. Swapping
    // the two strokes would hide the colour.
    line(cr, x0, y0, x1, y1, c, w);
}

// Hair that falls behind the head (long hair, tails, buns, curls).
void drawHairBack(cairo_t* cr, const Look& l, double hx, double hy, double r) {
    // Must run before the head is drawn, since the skull is meant to cover the middle of these
    // shapes. Sizes are multiples of the head radius r, so the hair fits any head.
    if (l.species != Human && l.species != Werewolf) return;
    const Color hair = l.hair;
    switch (l.hairStyle) {
    case Long:
        pathRoundRect(cr, hx - r * 1.12, hy - r * 0.9, r * 2.24, r * 2.0, r * 0.9);
        fillOutline(cr, hair);
        break;
    case Bun:
        ball(cr, hx + r * 0.3, hy - r * 1.05, r * 0.5, hair);
        break;
    case Curly:
        // Seven balls go round the top of the head from 0.9 pi to 2.1 pi in steps of 0.2 pi. As y
        // grows downwards, angles between pi and 2 pi lie above the centre.
        for (int i = 0; i < 7; ++i) {
            double a = M_PI * 0.9 + i * M_PI * 1.2 / 6;
            ball(cr, hx + std::cos(a) * r * 0.9, hy - r * 0.1 + std::sin(a) * r * 0.9, r * 0.45, hair);
        }
        break;
    case Pony:
        ellipseShape(cr, hx + r * 1.05, hy + r * 0.1, r * 0.38, r * 0.8, hair);
        break;
    case Afro:
        // Wider than the head, at 1.42 r, so a ring of hair is left showing once the skull covers
        // the middle.
        ball(cr, hx, hy - r * 0.3, r * 1.42, hair);
        break;
    case Pigtails:
        // Both sides are drawn by one body with s as the mirror sign, a pattern used for eyes,
        // ears and antlers too. The hair tie comes after the tail so that it lies on top.
        for (double s : {-1.0, 1.0}) {
            ellipseShape(cr, hx + s * r * 1.18, hy + r * 0.25, r * 0.42, r * 0.62, hair);
            ball(cr, hx + s * r * 0.95, hy - r * 0.15, r * 0.2, pal::pink, true, 0.6);
        }
        break;
    case Bob:
        pathRoundRect(cr, hx - r * 1.15, hy - r * 1.0, r * 2.3, r * 1.75, r * 0.7);
        fillOutline(cr, hair);
        break;
    default:
        break;
    }
}

// Hair long enough to fall over the shoulders: behind the body from the front, over the back from
// behind. A braid hangs over the near shoulder.
void drawLongHair(cairo_t* cr, const Look& l, double hx, double hy, double r, double bodyTop, bool back,
                  bool behindBody) {
    if (l.species != Human) return;
    // drawRiderFrame calls this once before the body and once after it. The test lets one of the
    // two calls draw: the early one from the front, the late one from behind, where the hair
    // covers the back.
    if (l.hairStyle == VeryLong && behindBody != back) {
        // The height is worked out so that the hair ends 6.5 below bodyTop wherever the head is:
        // it starts at hy - 0.8 r and is bodyTop - hy + 0.8 r + 6.5 long.
        pathRoundRect(cr, hx - r * 1.12, hy - r * 0.8, r * 2.24, bodyTop - hy + r * 0.8 + 6.5, r * 0.85);
        fillShaded(cr, l.hair, bodyTop + 3);
        line(cr, hx, bodyTop + 1, hx, bodyTop + 5.5, darker(l.hair, 0.25), 0.7);
    }
    // Unlike very long hair, a braid is drawn in the late call for both views, so it lies on the
    // clothes.
    if (l.hairStyle == Braid && !behindBody) {
        // From behind the braid hangs down the middle; from the front it starts beside the cheek,
        // on the right.
        const double bx = back ? hx : hx + r * 0.85, by = hy + r * (back ? 0.95 : 0.55);
        for (int i = 0; i < 4; ++i)
            ellipseShape(cr, bx, by + i * 2.3, 1.5 - i * 0.12, 1.5, l.hair, true, 0.7);
        // The ovals sit 2.3 apart and narrow from 1.5 to 1.14. The band in the accent colour
        // closes the braid just above where a fifth oval would be.
        ball(cr, bx, by + 4 * 2.3 - 0.6, 0.9, l.accent, true, 0.5);
    }
}

// The hair on the head itself, clipped to the head: a cap above the brow line (all of it from behind).
void drawHairCap(cairo_t* cr, const Look& l, double hx, double hy, double r, bool back) {
    // Bald heads stop here and keep the outline that came with the skull. The other species that
    // reach this function have no hair to draw.
    if ((l.species != Human && l.species != Werewolf) || l.hairStyle == Bald) return;
    if (l.hairStyle == Mohawk) {
        // Shaved sides, a tall crest.
        cairo_save(cr);
        // The shaved sides are clipped to the head, but the crest rises to about 1.65 r above the
        // centre, so the clip is lifted again before it is drawn.
        pathCircle(cr, hx, hy, r - 0.3);
        cairo_clip(cr);
        cairo_rectangle(cr, hx - r, hy - r, 2 * r, r * 0.55);
        fillOnly(cr, withAlpha(darker(l.skin, 0.2), 0.6));
        cairo_restore(cr);
        cairo_move_to(cr, hx - r * 0.35, hy - r * 0.75);
        cairo_curve_to(cr, hx - r * 0.5, hy - r * 1.35, hx + r * 0.1, hy - r * 1.65, hx + r * 0.45,
                       hy - r * 1.4);
        cairo_curve_to(cr, hx + r * 0.35, hy - r * 1.2, hx + r * 0.4, hy - r * 0.95, hx + r * 0.35,
                       hy - r * 0.8);
        cairo_close_path(cr);
        fillOutline(cr, l.hair, 0.9);
        return;
    }
    cairo_save(cr);
    // The clip is 0.3 smaller than the head. The shapes below can then run out to the square
    // corners around it without hair showing outside the circle.
    pathCircle(cr, hx, hy, r - 0.3);
    cairo_clip(cr);
    setColor(cr, l.hair);
    if (back) {
        // From behind, the hair reaches from the top of the head to 0.55 r below the centre, and a
        // strip of neck stays bare.
        cairo_rectangle(cr, hx - r, hy - r, 2 * r, r * 1.55);
    } else if (l.hairStyle == Bob) {
        // A fringe and two side strips. They overlap at the corners, but the rectangles all run
        // the same way round, so cairo's default winding rule fills them without holes.
        cairo_rectangle(cr, hx - r, hy - r, 2 * r, r * 0.62);
        cairo_rectangle(cr, hx - r, hy - r, r * 0.3, r * 1.6);
        cairo_rectangle(cr, hx + r * 0.7, hy - r, r * 0.3, r * 1.6);
    } else if (l.hairStyle == Afro) {
        cairo_move_to(cr, hx - r, hy + r * 0.05);
        cairo_curve_to(cr, hx - r * 0.6, hy - r * 0.5, hx + r * 0.6, hy - r * 0.5, hx + r, hy + r * 0.05);
        cairo_line_to(cr, hx + r, hy - r);
        cairo_line_to(cr, hx - r, hy - r);
        cairo_close_path(cr);
    } else if (l.hairStyle == Side) {
        cairo_move_to(cr, hx - r, hy - r * 0.2);
        cairo_curve_to(cr, hx - r * 0.3, hy - r * 0.55, hx + r * 0.3, hy - r * 0.35, hx + r, hy - r * 0.05);
        cairo_line_to(cr, hx + r, hy - r);
        cairo_line_to(cr, hx - r, hy - r);
        cairo_close_path(cr);
    } else {
        // A fringe with a small wave, sides down to the ears.
        cairo_move_to(cr, hx - r, hy + r * 0.1);
        cairo_line_to(cr, hx - r * 0.75, hy + r * 0.1);
        cairo_curve_to(cr, hx - r * 0.7, hy - r * 0.35, hx - r * 0.2, hy - r * 0.55, hx, hy - r * 0.38);
        cairo_curve_to(cr, hx + r * 0.25, hy - r * 0.6, hx + r * 0.7, hy - r * 0.45, hx + r * 0.75,
                       hy + r * 0.1);
        cairo_line_to(cr, hx + r, hy + r * 0.1);
        cairo_line_to(cr, hx + r, hy - r);
        cairo_line_to(cr, hx - r, hy - r);
        cairo_close_path(cr);
    }
    // Each branch above only lays a path; this one fill paints it in the hair colour set before
    // them. A new style must leave a path here as well.
    cairo_fill(cr);
    cairo_restore(cr);
    // The hair has covered the inner part of the head's outline, so the circle is stroked again.
    // It has to follow the restore, or the clip would cut the line.
    pathCircle(cr, hx, hy, r);
    strokeOnly(cr, pal::outline, 1);
    if (l.hairStyle == Spiky) {
        cairo_move_to(cr, hx - r * 0.9, hy - r * 0.4);
        // Even points lie at 0.85 r and odd ones at 1.45 r, so points 1, 3 and 5 make three
        // spikes. They are drawn outside the clip because they stand above the head.
        for (int i = 0; i <= 6; ++i)
            cairo_line_to(cr, hx - r * 0.9 + i * r * 0.3, hy - r * ((i % 2) ? 1.45 : 0.85));
        cairo_close_path(cr);
        fillOutline(cr, l.hair);
    }
}

// Placed from the centre and radius of the head, so a hat follows bobbing and smaller heads by
// itself. Peaks point left, the way riders face from the front.
void drawHat(cairo_t* cr, const Look& l, double hx, double hy, double r) {
    const Color hc = l.hatColor;
    switch (l.hat) {
    case NoHat:
        break;
    case HardHat:
        // An arc from pi to 2 pi is the upper half of the circle, because y grows downwards.
        // Closing it gives the flat lower edge; the other domed hats do the same.
        cairo_arc(cr, hx, hy - r * 0.25, r * 1.02, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillShaded(cr, hc, hy - r * 0.5);
        roundRect(cr, hx - r * 1.35, hy - r * 0.35, r * 2.7, r * 0.35, 0.8, darker(hc, 0.1));
        line(cr, hx, hy - r * 1.2, hx, hy - r * 0.4, lighter(hc, 0.4), 1.2);
        break;
    case PoliceCap:
        roundRect(cr, hx - r * 0.95, hy - r * 1.2, r * 1.9, r * 0.8, 2, hc);
        roundRect(cr, hx - r * 1.3, hy - r * 0.5, r * 1.6, r * 0.3, 0.6, hex(0x1A1A2A));
        ball(cr, hx - r * 0.1, hy - r * 0.85, r * 0.2, pal::gold, false);
        break;
    case Beanie:
        cairo_arc(cr, hx, hy - r * 0.3, r * 1.0, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillOutline(cr, hc);
        roundRect(cr, hx - r * 1.05, hy - r * 0.45, r * 2.1, r * 0.4, 1, lighter(hc, 0.15));
        break;
    case WitchHat:
        roundRect(cr, hx - r * 1.6, hy - r * 0.6, r * 3.2, r * 0.35, 1, hc);
        cairo_move_to(cr, hx - r * 0.9, hy - r * 0.5);
        cairo_line_to(cr, hx + r * 0.6, hy - r * 2.4);
        cairo_line_to(cr, hx + r * 0.9, hy - r * 0.5);
        cairo_close_path(cr);
        fillOutline(cr, hc);
        line(cr, hx - r * 0.8, hy - r * 0.75, hx + r * 0.85, hy - r * 0.75, pal::orange, 1.2);
        break;
    case SantaHat:
    case ElfHat: {
        // The two pointed hats share one shape; the larger tip factor pulls the curve higher for
        // the elf. The bobble sits at 1.6 r, -0.9 r, exactly where the curve ends, so the two must
        // move together.
        const double tip = l.hat == ElfHat ? 2.3 : 1.9;
        cairo_move_to(cr, hx - r * 1.0, hy - r * 0.4);
        cairo_curve_to(cr, hx - r * 0.6, hy - r * 1.6, hx + r * 0.8, hy - r * tip, hx + r * 1.6,
                       hy - r * 0.9);
        cairo_line_to(cr, hx + r * 1.0, hy - r * 0.4);
        cairo_close_path(cr);
        fillOutline(cr, hc);
        roundRect(cr, hx - r * 1.15, hy - r * 0.6, r * 2.3, r * 0.45, 1.2, hex(0xF8F8F8));
        ball(cr, hx + r * 1.6, hy - r * 0.9, r * 0.3, l.hat == ElfHat ? pal::gold : hex(0xF8F8F8));
        break;
    }
    case ChefHat:
        roundRect(cr, hx - r * 0.8, hy - r * 1.1, r * 1.6, r * 0.7, 1, hc);
        for (double dx : {-0.55, 0.0, 0.55})
            ball(cr, hx + dx * r, hy - r * 1.45, r * 0.5, hc);
        break;
    case BallCap:
        cairo_arc(cr, hx, hy - r * 0.35, r * 0.98, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillShaded(cr, hc, hy - r * 0.6);
        roundRect(cr, hx - r * 1.7, hy - r * 0.5, r * 1.2, r * 0.3, 0.6, darker(hc, 0.15));
        break;
    case TopHat:
        roundRect(cr, hx - r * 1.2, hy - r * 0.65, r * 2.4, r * 0.32, 0.8, hc);
        roundRect(cr, hx - r * 0.75, hy - r * 1.9, r * 1.5, r * 1.35, 1, hc);
        // The band uses the accent colour and not the hat colour, so it matches the tie of kind 14
        // and the scarf of the snowman.
        roundRect(cr, hx - r * 0.75, hy - r * 0.95, r * 1.5, r * 0.28, 0, l.accent, false);
        break;
    case Bellhop:
        roundRect(cr, hx - r * 0.8, hy - r * 1.35, r * 1.6, r * 0.85, 1.5, hc);
        roundRect(cr, hx - r * 0.85, hy - r * 0.72, r * 1.7, r * 0.26, 0, pal::gold, false);
        ball(cr, hx, hy - r * 1.45, r * 0.2, pal::gold, false);
        break;
    case Beret:
        pathEllipse(cr, hx + r * 0.2, hy - r * 0.8, r * 1.15, r * 0.45);
        fillOutline(cr, hc);
        break;
    case Headband:
        roundRect(cr, hx - r * 1.0, hy - r * 0.75, r * 2.0, r * 0.32, 0.6, hc);
        break;
    case SunHat:
        // The brim comes first so that the crown and its band lie over it and hide the middle of
        // the ellipse.
        pathEllipse(cr, hx, hy - r * 0.55, r * 1.75, r * 0.38);
        fillShaded(cr, hc, hy - r * 0.5);
        cairo_arc(cr, hx, hy - r * 0.6, r * 0.82, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillOutline(cr, lighter(hc, 0.1));
        roundRect(cr, hx - r * 0.82, hy - r * 0.9, r * 1.64, r * 0.28, 0, l.accent, false);
        break;
    case Headphones:
        // The same arc is stroked twice, 2.2 wide in the outline colour and 1.2 wide in the hat
        // colour, which leaves a dark edge of 0.5 on both sides.
        cairo_arc(cr, hx, hy - r * 0.1, r * 1.08, M_PI * 1.05, M_PI * 1.95);
        strokeOnly(cr, pal::outline, 2.2);
        cairo_arc(cr, hx, hy - r * 0.1, r * 1.08, M_PI * 1.05, M_PI * 1.95);
        strokeOnly(cr, hc, 1.2);
        for (double s : {-1.0, 1.0})
            roundRect(cr, hx + s * r * 1.0 - r * 0.28, hy - r * 0.2, r * 0.56, r * 0.75, 1.2, hc, true, 0.8);
        break;
    case Bowler:
        roundRect(cr, hx - r * 1.2, hy - r * 0.62, r * 2.4, r * 0.3, 0.8, hc);
        cairo_arc(cr, hx, hy - r * 0.55, r * 0.8, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillShaded(cr, hc, hy - r * 0.85);
        break;
    }
}

// The face, looking left (dir -1) or straight (0). mood: 0 angry, 1 neutral, 2 happy, 3 sad.
void drawFace(cairo_t* cr, const Look& l, double hx, double hy, double r, int dir, int mood, bool blink,
              bool lookDown) {
    // The eyes move a quarter of the radius towards the side the rider faces, and lower when
    // looking down. That shift is what turns the head; the skull itself stays where it is.
    const double ex = hx + dir * r * 0.25, ey = hy + (lookDown ? r * 0.15 : 0);
    const double sep = r * 0.42;
    const Color ink = pal::outline;
    if (l.species == Pumpkin) {
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(cr, ex + s * sep - r * 0.22, ey + r * 0.05);
            cairo_line_to(cr, ex + s * sep, ey - r * 0.3);
            cairo_line_to(cr, ex + s * sep + r * 0.22, ey + r * 0.05);
            cairo_close_path(cr);
            fillOnly(cr, hex(0x3A1A00));
        }
        cairo_move_to(cr, ex - r * 0.55, ey + r * 0.35);
        // Five points with alternating depth, 0.7 r and 0.55 r, make the jagged lower edge of the
        // mouth. The pumpkin returns after this, so blinking and mood do not change its face.
        for (int i = 0; i <= 4; ++i)
            cairo_line_to(cr, ex - r * 0.55 + i * r * 0.275, ey + r * ((i % 2) ? 0.55 : 0.7));
        cairo_line_to(cr, ex + r * 0.55, ey + r * 0.35);
        cairo_close_path(cr);
        fillOnly(cr, hex(0x3A1A00));
        return;
    }
    if (l.species == Robot) {
        roundRect(cr, hx - r * 0.8, ey - r * 0.35, r * 1.6, r * 0.5, 1, hex(0x263238), false);
        // A blinking lamp takes the colour of the panel behind it and so seems to go out.
        for (double s : {-1.0, 1.0})
            ball(cr, ex + s * sep, ey - r * 0.1, r * 0.15, blink ? hex(0x263238) : l.accent, false);
        line(cr, ex - r * 0.35, ey + r * 0.5, ex + r * 0.35, ey + r * 0.5, ink, 1);
        return;
    }
    if (l.species == Astronaut) {
        // A helmet visor with the face behind the glass.
        pathEllipse(cr, hx + dir * r * 0.1, hy + r * 0.05, r * 0.78, r * 0.62);
        // There is no return here, unlike the pumpkin, robot and ghost: the skin-coloured oval
        // becomes the visor, and the ordinary eyes and mouth are then drawn on it.
        fillOutline(cr, l.skin);
    }
    if (l.species == Ghost) {
        for (double s : {-1.0, 1.0}) {
            // A blink squashes the eyes to a height of 0.04 r instead of replacing them with
            // lines.
            pathEllipse(cr, ex + s * sep, ey, r * 0.16, blink ? r * 0.04 : r * 0.26);
            fillOnly(cr, ink);
        }
        pathEllipse(cr, ex, ey + r * 0.5, r * 0.18, mood == 0 ? r * 0.12 : r * 0.22);
        fillOnly(cr, ink);
        return;
    }
    const bool alien = l.species == Alien;
    // The lenses stand in for the eyes, so blinking and glasses have no effect on a rider who
    // wears them.
    if (l.shades) {
        roundRect(cr, ex - sep - r * 0.32, ey - r * 0.22, r * 0.64, r * 0.42, 1.2, hex(0x1A1A22), false);
        roundRect(cr, ex + sep - r * 0.32, ey - r * 0.22, r * 0.64, r * 0.42, 1.2, hex(0x1A1A22), false);
        line(cr, ex - sep, ey - r * 0.12, ex + sep, ey - r * 0.12, hex(0x1A1A22), 0.8);
        line(cr, ex - sep - r * 0.15, ey - r * 0.12, ex - sep, ey - r * 0.05, lighter(pal::pink, 0.3), 0.6);
    } else {
        for (double s : {-1.0, 1.0}) {
            if (blink) {
                line(cr, ex + s * sep - r * 0.16, ey, ex + s * sep + r * 0.16, ey, ink, 0.9);
            } else if (alien) {
                pathEllipse(cr, ex + s * sep, ey - r * 0.05, r * 0.24, r * 0.32);
                fillOnly(cr, hex(0x1A1A22));
                ball(cr, ex + s * sep - r * 0.07, ey - r * 0.15, r * 0.08, pal::white, false);
            } else {
                pathEllipse(cr, ex + s * sep, ey, r * 0.14, r * 0.19);
                fillOnly(cr, ink);
            }
        }
        if (l.glasses) {
            for (double s : {-1.0, 1.0}) {
                pathCircle(cr, ex + s * sep, ey, r * 0.3);
                strokeOnly(cr, ink, 0.7);
            }
        }
    }
    if (l.mask) {
        // The band is painted over the eyes drawn above, so it needs its own white holes and
        // pupils. The pupils are moved 0.3 towards the side the rider faces. A blink is hidden by
        // it.
        pathRoundRect(cr, hx - r * 1.0, ey - r * 0.3, r * 2.0, r * 0.55, r * 0.25);
        fillOnly(cr, hex(0x1A1A22));
        for (double s : {-1.0, 1.0}) {
            pathEllipse(cr, ex + s * sep, ey, r * 0.17, r * 0.14);
            fillOnly(cr, pal::white);
            pathCircle(cr, ex + s * sep + dir * 0.3, ey, r * 0.08);
            fillOnly(cr, ink);
        }
    }
    // Brows when angry.
    if (mood == 0) {
        for (double s : {-1.0, 1.0})
            line(cr, ex + s * sep - s * r * 0.25, ey - r * 0.45, ex + s * sep + s * r * 0.18, ey - r * 0.28,
                 ink, 0.9);
    }
    // Left out when angry, when drawHead already tints the skin red.
    if (l.blush && mood != 0) {
        for (double s : {-1.0, 1.0}) {
            pathEllipse(cr, ex + s * r * 0.62, ey + r * 0.35, r * 0.16, r * 0.1);
            fillOnly(cr, withAlpha(pal::pink, 0.7));
        }
    }
    // The mouth is placed from hy and not from ey, so looking down lowers the eyes alone.
    const double mx = ex, my = hy + r * 0.48;
    if (l.beard) {
        // Drawn before the moustache and the mouth so that both stay visible on it. The lower
        // curve comes down to about 1.0 r, level with the chin.
        cairo_move_to(cr, hx - r * 0.85, hy + r * 0.1);
        cairo_curve_to(cr, hx - r * 0.8, hy + r * 1.3, hx + r * 0.8, hy + r * 1.3, hx + r * 0.85,
                       hy + r * 0.1);
        cairo_curve_to(cr, hx + r * 0.5, hy + r * 0.5, hx - r * 0.5, hy + r * 0.5, hx - r * 0.85,
                       hy + r * 0.1);
        fillOutline(cr, l.hair, 0.8);
    }
    if (l.moustache) {
        pathEllipse(cr, mx - r * 0.2, my - r * 0.1, r * 0.26, r * 0.12);
        pathEllipse(cr, mx + r * 0.2, my - r * 0.1, r * 0.26, r * 0.12);
        fillOnly(cr, darker(l.hair, 0.3));
    }
    // Angles from 0 to pi lie below the centre, so these arcs curve like a smile; the sad one uses
    // 1.2 pi to 1.8 pi and turns down. Mood 0 falls to the last branch, an open mouth.
    if (mood == 2) {
        cairo_arc(cr, mx, my - r * 0.05, r * 0.3, 0.15 * M_PI, 0.85 * M_PI);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xC0392B), 0.7);
    } else if (mood == 1) {
        cairo_arc(cr, mx, my - r * 0.12, r * 0.24, 0.2 * M_PI, 0.8 * M_PI);
        strokeOnly(cr, ink, 0.85);
    } else if (mood == 3) {
        cairo_arc(cr, mx, my + r * 0.2, r * 0.24, 1.2 * M_PI, 1.8 * M_PI);
        strokeOnly(cr, ink, 0.85);
    } else {
        pathEllipse(cr, mx, my, r * 0.22, r * 0.13);
        fillOutline(cr, hex(0x7A1E1E), 0.7);
    }
}

void drawHead(cairo_t* cr, const Look& l, double hx, double hy, double r, int dir, int mood, bool blink,
              bool lookDown, bool back) {
    // Paints from back to front: antennae, skull with its hair, face, hat. An angry rider is mixed
    // 35 percent towards red; robots, pumpkins and ghosts keep their colour.
    Color skin = l.skin;
    if (mood == 0 && l.species != Robot && l.species != Pumpkin && l.species != Ghost)
        skin = mix(skin, pal::red, 0.35);
    if (l.antennae) {
        for (double s : {-1.0, 1.0}) {
            // The stalks start at 0.7 r above the centre, inside the head, and are drawn first so
            // that the skull hides their lower ends.
            line(cr, hx + s * r * 0.35, hy - r * 0.7, hx + s * r * 0.7, hy - r * 1.55, pal::outline, 1);
            ball(cr, hx + s * r * 0.7, hy - r * 1.55, r * 0.22, l.species == Robot ? l.accent : pal::pink);
        }
    }
    switch (l.species) {
    case Robot:
        roundRect(cr, hx - r, hy - r * 0.9, r * 2, r * 1.8, r * 0.4, skin);
        break;
    case Pumpkin:
        // Two darker side lobes go under the lighter middle one, which gives the ribs of the
        // pumpkin; the stalk comes last.
        for (double dx : {-0.5, 0.5})
            ellipseShape(cr, hx + dx * r, hy, r * 0.65, r * 0.92, darker(skin, 0.08));
        ellipseShape(cr, hx, hy, r * 0.62, r * 0.95, skin);
        roundRect(cr, hx - 1, hy - r * 1.25, 2.4, r * 0.45, 1, hex(0x3C7A3C));
        break;
    case Snowman:
        ball(cr, hx, hy, r * 0.9, skin);
        break;
    case Reindeer:
        for (double s : {-1.0, 1.0}) {
            // Drawn before the skull, so the antlers seem to grow out from behind it.
            cairo_move_to(cr, hx + s * r * 0.4, hy - r * 0.7);
            cairo_line_to(cr, hx + s * r * 0.9, hy - r * 1.7);
            cairo_move_to(cr, hx + s * r * 0.7, hy - r * 1.2);
            cairo_line_to(cr, hx + s * r * 1.3, hy - r * 1.4);
            strokeOnly(cr, hex(0x6D4C2E), 1.4);
        }
        ball(cr, hx, hy, r, skin);
        break;
    case Astronaut:
        // The helmet is larger than a head, with a ring in the suit colour. The visor belongs to
        // drawFace, so from behind the helmet stays closed.
        ball(cr, hx, hy, r * 1.1, hex(0xF4F4F4));
        pathCircle(cr, hx, hy, r * 0.98);
        strokeOnly(cr, l.shirt, 1.3);
        break;
    case Ghost:
        break; // the sheet body carries the face
    default:
        // Ears go under the skull, which hides their inner corners. Aliens get them without the
        // pointyEars flag.
        if (l.pointyEars || l.species == Alien) {
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, hx + s * r * 0.8, hy - r * 0.2);
                cairo_line_to(cr, hx + s * r * 1.45, hy - r * 0.75);
                cairo_line_to(cr, hx + s * r * 0.85, hy + r * 0.35);
                cairo_close_path(cr);
                fillOutline(cr, skin);
            }
        }
        if (l.species == Werewolf) {
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, hx + s * r * 0.3, hy - r * 0.8);
                cairo_line_to(cr, hx + s * r * 0.9, hy - r * 1.5);
                cairo_line_to(cr, hx + s * r * 1.0, hy - r * 0.3);
                cairo_close_path(cr);
                fillOutline(cr, l.hair);
            }
        }
        // These three steps depend on their order: back hair, then the skull over it, then the cap
        // of hair on the skull.
        drawHairBack(cr, l, hx, hy, r);
        if (l.species == Alien)
            ellipseShape(cr, hx, hy - r * 0.1, r * 1.08, r * 1.0, skin);
        else
            ball(cr, hx, hy, r, skin);
        drawHairCap(cr, l, hx, hy, r, back);
        if (l.species == Mummy) {
            for (int i = 0; i < 4; ++i)
                line(cr, hx - r * 0.9, hy - r * 0.6 + i * r * 0.42, hx + r * 0.9,
                     hy - r * 0.45 + i * r * 0.42, darker(skin, 0.12), 0.9);
        }
        if (l.species == Werewolf) {
            pathEllipse(cr, hx + (back ? 0 : dir * r * 0.35), hy + r * 0.35, r * 0.5, r * 0.35);
            fillOutline(cr, lighter(skin, 0.3));
        }
        break;
    }
    if (!back) {
        if (l.species == Snowman) {
            const double ex = hx + dir * r * 0.2;
            for (double s : {-1.0, 1.0})
                ball(cr, ex + s * r * 0.35, hy - r * 0.15, r * 0.12, pal::outline, false);
            cairo_move_to(cr, ex, hy + r * 0.05);
            // Facing straight on, dir is 0 and the carrot would shrink to a line, so it then
            // points left.
            cairo_line_to(cr, ex + (dir ? dir : -1) * r * 0.9, hy + r * 0.2);
            cairo_line_to(cr, ex, hy + r * 0.3);
            cairo_close_path(cr);
            fillOutline(cr, pal::orange, 0.6);
            if (mood == 0)
                line(cr, ex - r * 0.3, hy + r * 0.55, ex + r * 0.3, hy + r * 0.5, pal::outline, 0.8);
            else {
                cairo_arc(cr, ex, hy + r * 0.3, r * 0.35, 0.25 * M_PI, 0.75 * M_PI);
                strokeOnly(cr, pal::outline, 0.8);
            }
        } else if (l.species == Reindeer) {
            // The face is raised by 0.1 r to make room for the red nose, which is drawn after it
            // on the side the rider faces.
            drawFace(cr, l, hx, hy - r * 0.1, r, dir, mood, blink, lookDown);
            ball(cr, hx + dir * r * 0.7, hy + r * 0.25, r * 0.26, pal::red, true, 0.6);
        } else if (l.species != Ghost) {
            drawFace(cr, l, hx, hy, r, dir, mood, blink, lookDown);
        }
    }
    // The glint comes after the face so that it seems to lie on the glass in front of it.
    if (l.species == Astronaut) {
        pathEllipse(cr, hx - r * 0.45, hy - r * 0.45, r * 0.2, r * 0.12);
        fillOnly(cr, withAlpha(pal::white, 0.8));
    }
    // Last, because a hat has to cover hair, forehead and the tops of the ears.
    drawHat(cr, l, hx, hy, r);
}

// hx and hy are the hand that holds the prop, and all shapes are offsets from it, so props move
// with the arms. The view from behind matters only to the sack.
void drawProp(cairo_t* cr, const Look& l, double hx, double hy, bool back) {
    switch (l.prop) {
    case Handbag:
        line(cr, hx - 1.5, hy - 3, hx + 1.5, hy - 3, pal::outline, 0.8);
        roundRect(cr, hx - 3, hy - 2, 6, 5, 1.5, l.accent);
        break;
    case Cane:
        line(cr, hx, hy - 1, hx - 1, hy + 9, hex(0x6D4C2E), 1.5);
        break;
    case Sack:
        // The sack hangs over the shoulder, 6 above the hand, and changes sides with the view.
        ball(cr, hx + (back ? -3 : 4), hy - 6, 4.5, hex(0xC8B08A));
        // The loot's coin mark, too small for a letter.
        if (!back) ball(cr, hx + 4, hy - 6, 1.6, pal::gold, false);
        break;
    case Camera:
        roundRect(cr, hx - 3, hy - 3, 6, 4, 1, hex(0x37474F));
        ball(cr, hx - 1, hy - 1, 1.2, hex(0x90CAF9), false);
        break;
    case Bags:
        roundRect(cr, hx - 2.5, hy - 1, 5, 6, 1, l.accent);
        line(cr, hx - 1, hy - 1, hx - 1, hy - 3, pal::outline, 0.8);
        break;
    case Backpack:
        break; // drawn behind the body
    case Box:
        roundRect(cr, hx - 4, hy - 4, 8, 6, 0.8, hex(0xC49A6C));
        line(cr, hx - 4, hy - 2, hx + 4, hy - 2, hex(0x8D6E63), 0.8);
        break;
    case Briefcase:
        roundRect(cr, hx - 3.5, hy - 0.5, 7, 5, 1, hex(0x6D4C2E));
        break;
    case Phone:
        roundRect(cr, hx - 1.5, hy - 3, 3, 4.5, 0.8, hex(0x263238));
        break;
    case Gift:
        roundRect(cr, hx - 3.5, hy - 3, 7, 6, 0.8, pal::gold);
        line(cr, hx, hy - 3, hx, hy + 3, pal::red, 1.2);
        break;
    case Wand:
        line(cr, hx, hy, hx - 3, hy - 6, hex(0x6D4C2E), 1.2);
        star(cr, hx - 3, hy - 7, 2, pal::gold, 0.6);
        break;
    // The lower limit of 4.4 keeps the balloon, 4.0 from centre to top, below the upper edge of
    // the frame. A hand at 30.7 puts its centre at 10.2; a hand raised to 18.2 would give -2.3, so
    // the limit applies.
    case Balloon: {
        // The balloon floats at the same height whatever the hand does; only the string moves.
        const double by = std::max(4.4, hy - 20.5), bx = hx - 1;
        cairo_move_to(cr, hx, hy);
        cairo_curve_to(cr, hx - 2, hy - (hy - by) * 0.3, bx + 1, by + (hy - by) * 0.4, bx, by + 4);
        strokeOnly(cr, pal::outline, 0.6);
        ellipseShape(cr, bx, by, 3.4, 4.0, l.accent, true, 0.8);
        pathEllipse(cr, bx - 1.2, by - 1.5, 0.8, 1.2);
        fillOnly(cr, withAlpha(pal::white, 0.7));
        break;
    }
    case Book:
        roundRect(cr, hx - 3, hy - 4, 5, 6.5, 0.6, l.accent, true, 0.8);
        line(cr, hx - 2, hy - 3.5, hx - 2, hy + 2, lighter(l.accent, 0.5), 0.7);
        break;
    case Flowers:
        // Stems first, then the blooms over their ends. The middle bloom sits 1 higher than the
        // others, so the bunch is not a straight row.
        for (int i = 0; i < 3; ++i)
            line(cr, hx, hy + 1, hx - 2.5 + i * 2.5, hy - 5, hex(0x2E7D32), 0.8);
        for (int i = 0; i < 3; ++i)
            ball(cr, hx - 2.5 + i * 2.5, hy - 5.5 - (i == 1 ? 1 : 0), 1.5,
                 i == 0   ? pal::pink
                 : i == 1 ? pal::gold
                          : pal::red,
                 true, 0.6);
        break;
    case Umbrella:
        cairo_move_to(cr, hx, hy - 1);
        cairo_line_to(cr, hx - 2.2, hy + 8);
        cairo_line_to(cr, hx + 1.2, hy + 7.5);
        cairo_close_path(cr);
        fillOutline(cr, l.accent, 0.8);
        cairo_arc(cr, hx - 1, hy - 1.5, 1.2, M_PI, 2 * M_PI);
        strokeOnly(cr, hex(0x6D4C2E), 1);
        break;
    case Cup:
        roundRect(cr, hx - 1.8, hy - 4, 3.6, 4.6, 0.8, l.accent, true, 0.7);
        roundRect(cr, hx - 2.1, hy - 4.8, 4.2, 1.2, 0.5, hex(0x6D4C41), true, 0.6);
        break;
    case NoProp:
        break;
    }
}

} // namespace

// Draws one frame of a rider kind (0 is Benno) with its top-left at x, y.
void drawRiderFrame(cairo_t* cr, int kind, int frame, double x, double y, double scale) {
    // The rider is painted from back to front: legs, things behind the back, body, arms and prop,
    // head, and last the newspaper. All positions are worked out from the pose first. A part moved
    // to another place in this order changes what it covers.
    const Look l = lookFor(kind);
    const FrameSpec f = specFor(frame, kind == 0);
    // Paired with the restore at the end. The function has no early return in between, and one
    // added there would leave the caller's drawing shifted and scaled.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);

    const bool back = f.pose == Pose::Away;
    const int dir = back ? 1 : -1; // walkers and queues face the lift on the left
    // Negative values lift the rider, because y grows downwards. The feet are not included, so
    // they stay on the floor while body and head move.
    double bob = 0;
    if (f.pose == Pose::Walk || f.pose == Pose::Away) bob = (f.step % 2) ? -1 : 0;
    if (f.pose == Pose::Breathe) bob = -0.5;
    if (f.pose == Pose::Stamp) bob = -0.5;
    if (f.pose == Pose::Stretch) bob = (f.step == 1 || f.step == 2) ? -1.5 : -0.5;
    const double cx = 15, feet = 34;
    // Half the body width. A build of 1.4 gives 6.44, so the body reaches from 8.56 to 21.44
    // around the centre at 15.
    const double bw = 4.6 * l.build;
    // Height moves the head and shoulders; the legs and body share the difference.
    const double up = l.height;
    // The feet stay at 34 whatever the height. For a height of 1.5 the shoulders rise by the full
    // 1.5, from 17.5 to 16, and the body's lower edge by 0.675, so the rest of the gain lengthens
    // the body and that part the legs.
    const double bodyTop = 17.5 + bob - up, bodyBot = 28 + bob * 0.5 - up * 0.45;
    // Short riders get a slightly smaller head, tall ones do not get a larger one: height -4 gives
    // 6.3 - 0.4 = 5.9.
    const double hx = cx + (back ? 0 : -0.5), hy = 10.5 + bob - up, hr = 6.3 + std::min(0.0, up) * 0.1;
    // Round riders get a rounder body; coats reach down over the legs.
    const double bodyR = std::min(bw * 0.95, 3.2 + std::max(0.0, l.build - 1.0) * 8.0);
    const double coatLen = l.coat ? 3.5 : 0.0;

    // Legs: alternating while walking; one foot up when stamping.
    double lf = 0, rf = 0, liftL = 0, liftR = 0;
    if (f.pose == Pose::Walk || f.pose == Pose::Away) {
        // The feet swing in opposite directions: 2.2 apart from their rest places on steps 0 and
        // 2, and passing on steps 1 and 3, when one is lifted. The body's bob is highest on those
        // same odd steps.
        const double sw[] = {2.2, 0, -2.2, 0};
        lf = sw[f.step], rf = -sw[f.step];
        liftL = f.step == 1 ? 1 : 0, liftR = f.step == 3 ? 1 : 0;
    }
    // The conditional picks which variable is assigned. Stamp occurs on steps 1 and 3, so the left
    // foot is raised on the first and the right on the second.
    if (f.pose == Pose::Stamp) (f.step == 1 ? liftL : liftR) = 2;
    const bool legs = l.species != Ghost && l.species != Snowman;
    if (legs) {
        const double lx = cx - 2.2, rx = cx + 2.2;
        // This is all the skirt flag does: the legs are thinner and in the skin colour, and the
        // pants colour is not used.
        if (l.skirt) {
            limb(cr, lx + 0.5, bodyBot, lx + lf * 0.7, feet - 1.5 - liftL, l.skin, 2.2);
            limb(cr, rx - 0.5, bodyBot, rx + rf * 0.7, feet - 1.5 - liftR, l.skin, 2.2);
        } else {
            // The legs start 1 above the body's lower edge, so no gap shows when the body, drawn
            // later, moves up or down.
            limb(cr, lx + 0.5, bodyBot - 1, lx + lf, feet - 1.5 - liftL, l.pants, 2.8);
            limb(cr, rx - 0.5, bodyBot - 1, rx + rf, feet - 1.5 - liftR, l.pants, 2.8);
        }
        roundRect(cr, lx + lf - 2.4, feet - 2.6 - liftL, 4, 2.4, 1.1,
                  l.species == Robot ? darker(l.skin, 0.3) : l.shoes);
        roundRect(cr, rx + rf - 1.6, feet - 2.6 - liftR, 4, 2.4, 1.1,
                  l.species == Robot ? darker(l.skin, 0.3) : l.shoes);
    }

    if (l.species == Astronaut)
        roundRect(cr, back ? cx - 4.5 : cx + bw - 3, bodyTop - 0.5, 7, 9, 2, hex(0xE8E8EE));
    // The early of the two calls, before the body. It draws very long hair in the front view and
    // nothing else.
    drawLongHair(cr, l, hx, hy, hr, bodyTop, back, true);
    // Things carried on the back.
    if (l.prop == Backpack) roundRect(cr, back ? cx - 4 : cx + bw - 2.5, bodyTop + 1, 5.5, 8, 2, l.accent);
    if (l.cape) {
        // The cape is wider than the body by 1 at the shoulders and 3.5 at the hem, so its edges
        // remain visible once the body covers the middle.
        cairo_move_to(cr, cx - bw - 1, bodyTop);
        cairo_line_to(cr, cx - bw - 3.5, bodyBot + 3);
        cairo_line_to(cr, cx + bw + 3.5, bodyBot + 3);
        cairo_line_to(cr, cx + bw + 1, bodyTop);
        cairo_close_path(cr);
        fillOutline(cr, back ? hex(0x262630) : l.accent);
    }

    // Body.
    switch (l.species) {
    case Ghost: {
        // The step changes the hem: its control points are at 31 and 35 on step 0, draw together
        // to 32.6 and 33.4 on step 2, and have changed places by step 3.
        const double wv = f.step * 0.8;
        cairo_move_to(cr, cx - 8, 33);
        cairo_curve_to(cr, cx - 9, 8 + bob, cx + 9, 8 + bob, cx + 8, 33);
        // Four scallops of 4 run from right to left, from cx + 8 to cx - 8, and end exactly where
        // the outline began.
        for (int i = 0; i < 4; ++i) {
            double x0 = cx + 8 - i * 4;
            cairo_curve_to(cr, x0 - 1, 31 + wv, x0 - 3, 35 - wv, x0 - 4, 33);
        }
        cairo_close_path(cr);
        fillShaded(cr, l.skin, 27 + bob);
        break;
    }
    case Snowman:
        // The lower ball stands still and the upper one bobs. Positions are fixed, so height and
        // build have no effect on a snowman.
        ball(cr, cx, 27, 7.5, l.skin);
        ball(cr, cx, 18.5 + bob, 5, l.skin);
        if (!back)
            for (double by : {16.5, 19.5, 25.0})
                ball(cr, cx - 1, by + bob, 0.9, pal::outline, false);
        roundRect(cr, cx - 5.5, 13.5 + bob, 11, 2.4, 1, l.accent);
        break;
    default: {
        Color shirt = l.shirt;
        // A usual standing rider has 28 - 17.5 + 1 = 11.5; a coat adds 3.5 and so hangs over the
        // legs.
        const double bodyH = bodyBot - bodyTop + 1 + coatLen;
        pathRoundRect(cr, cx - bw, bodyTop, bw * 2, bodyH, bodyR);
        fillShaded(cr, shirt, bodyBot - 3 + coatLen);
        cairo_save(cr);
        // Clothes below are plain rectangles and lines; this clip cuts them to the rounded body.
        // The path must be the same as the one filled above and the one outlined after the
        // restore.
        pathRoundRect(cr, cx - bw, bodyTop, bw * 2, bodyH, bodyR);
        cairo_clip(cr);
        if (l.plaid) {
            // Both sets of bars are collected into one path and filled once. Filling them one by
            // one would make the half-transparent colour darker where they cross.
            for (double gx = cx - bw + 1.5; gx < cx + bw; gx += 3)
                cairo_rectangle(cr, gx, bodyTop, 1, bodyH);
            for (double gy = bodyTop + 1.5; gy < bodyTop + bodyH; gy += 3)
                cairo_rectangle(cr, cx - bw, gy, bw * 2, 1);
            fillOnly(cr, withAlpha(darker(shirt, 0.35), 0.55));
        }
        // The remainders scatter the dots without random numbers: they lie 2, 6.5, 4, 5.5 and 3
        // below the shoulders, so the pattern is the same in every frame.
        if (l.pattern && !back)
            for (int i = 0; i < 5; ++i)
                ball(cr, cx - bw + 1.6 + (i * 2.7), bodyTop + 2 + (i % 2) * 3.5 + (i % 3), 0.9, l.accent,
                     false);
        if (l.coat) {
            if (!back) {
                cairo_move_to(cr, cx - 2.2, bodyTop);
                cairo_line_to(cr, cx, bodyTop + 5);
                cairo_line_to(cr, cx + 2.2, bodyTop);
                cairo_close_path(cr);
                fillOnly(cr, l.tie ? hex(0xFFFFFF) : lighter(shirt, 0.4));
                line(cr, cx, bodyTop + 5, cx, bodyTop + bodyH, darker(shirt, 0.25), 0.7);
            }
            cairo_rectangle(cr, cx - bw, bodyBot + 1, bw * 2, 0.8);
            fillOnly(cr, withAlpha(darker(shirt, 0.3), 0.5));
        }
        if (l.stripes)
            for (int i = 0; i < 4; ++i)
                cairo_rectangle(cr, cx - bw, bodyTop + 1 + i * 2.8, bw * 2, 1.3), fillOnly(cr, hex(0x2B2233));
        if (l.vest) {
            cairo_rectangle(cr, cx - bw, bodyTop, bw * 2, 11);
            // The vest colour is told from the hat. Hat FFD23F has green 210 / 255 = 0.82, above
            // 0.8, and gives orange; FF8A3D has 0.54 and gives yellow. Changing a hard hat's
            // colour can therefore change the vest.
            fillOnly(cr, l.hat == HardHat && l.hatColor.r > 0.99 && l.hatColor.g > 0.8 ? hex(0xFF7A1A)
                                                                                       : hex(0xE8F54A));
            cairo_rectangle(cr, cx - bw, bodyTop + 5, bw * 2, 1.5);
            fillOnly(cr, hex(0xE0E0E0));
        }
        if (l.apron && !back) {
            cairo_rectangle(cr, cx - bw * 0.7, bodyTop + 3, bw * 1.4, 10);
            fillOnly(cr, hex(0xFFFFFF));
        }
        if (l.jacketOpen && !back) {
            cairo_rectangle(cr, cx - 1.5, bodyTop, 3, 11);
            fillOnly(cr, lighter(shirt, 0.35));
        }
        if (l.species == Astronaut) {
            // A white chest panel with two lights, a white belt.
            if (!back) {
                roundRect(cr, cx - 2.6, bodyTop + 1.8, 5.2, 4, 0.8, hex(0xF4F4F4), true, 0.6);
                ball(cr, cx - 1.1, bodyTop + 3.8, 0.7, pal::red, false);
                ball(cr, cx + 1.1, bodyTop + 3.8, 0.7, pal::gold, false);
            }
            cairo_rectangle(cr, cx - bw, bodyBot - 2.5, bw * 2, 1.5);
            fillOnly(cr, hex(0xF4F4F4));
        }
        if (l.species == Mummy)
            for (int i = 0; i < 4; ++i)
                line(cr, cx - bw, bodyTop + 1 + i * 3, cx + bw, bodyTop + 2.5 + i * 3, darker(l.skin, 0.12),
                     0.9);
        cairo_restore(cr);
        // The clothes have covered the inner half of the first outline, so it is drawn again, now
        // without the clip that would trim it.
        pathRoundRect(cr, cx - bw, bodyTop, bw * 2, bodyH, bodyR);
        strokeOnly(cr, pal::outline, 1);
        if (!back) {
            if (l.bowTie) {
                // The corners are joined crosswise, so the path crosses itself in the middle and
                // makes the two wings of the bow.
                cairo_move_to(cr, cx - 2, bodyTop + 0.3);
                cairo_line_to(cr, cx + 2, bodyTop + 2.3);
                cairo_line_to(cr, cx + 2, bodyTop + 0.3);
                cairo_line_to(cr, cx - 2, bodyTop + 2.3);
                cairo_close_path(cr);
                fillOutline(cr, l.accent, 0.5);
            }
            if (l.tie) {
                // The tie, like the chain and the buttons, is moved half a point towards the side
                // the rider faces.
                cairo_move_to(cr, cx - 1 + dir * 0.5, bodyTop + 0.5);
                cairo_line_to(cr, cx + 1 + dir * 0.5, bodyTop + 0.5);
                cairo_line_to(cr, cx + 1.3 + dir * 0.5, bodyTop + 6);
                cairo_line_to(cr, cx + dir * 0.5, bodyTop + 7.5);
                cairo_line_to(cr, cx - 1.3 + dir * 0.5, bodyTop + 6);
                cairo_close_path(cr);
                fillOnly(cr, l.accent);
            }
            if (l.chain) {
                cairo_arc(cr, cx + dir * 0.5, bodyTop - 0.5, 3.2, 0.15 * M_PI, 0.85 * M_PI);
                strokeOnly(cr, pal::gold, 1.1);
            }
            // The badge, and the buttons below, depend on the kind number and not on the look, so
            // renumbering kinds has to include these tests.
            if (kind == 7 || kind == 8) star(cr, cx - 2.5, bodyTop + 3, 1.4, pal::gold, 0.5);
            if (kind == 0) {
                for (double by : {bodyTop + 2.5, bodyTop + 5.5, bodyTop + 8.5})
                    ball(cr, cx + dir * 0.5, by, 0.7, pal::gold, false);
            }
            if (l.species == Robot) {
                roundRect(cr, cx - 2.5, bodyTop + 2.5, 5, 4, 1, hex(0x263238), false);
                ball(cr, cx - 1, bodyTop + 4.5, 0.8, l.accent, false);
                ball(cr, cx + 1.2, bodyTop + 4.5, 0.8, pal::gold, false);
            }
            if (l.scrubs) {
                line(cr, cx - 1, bodyTop + 3, cx + 1, bodyTop + 3, pal::red, 1);
                line(cr, cx, bodyTop + 2, cx, bodyTop + 4, pal::red, 1);
            }
        }
        break;
    }
    }

    // Arms by pose.
    const Color arm = (l.species == Human && !l.scrubs && !l.vest) ? darker(l.shirt, 0.05) : l.shirt;
    const Color hand =
        l.species == Robot ? darker(l.skin, 0.2) : (l.species == Astronaut ? hex(0xE0E0E0) : l.skin);
    const double sy = bodyTop + 2.2, sxL = cx - bw + 0.8, sxR = cx + bw - 0.8;
    // Hands hang beside the body by default. Idle, Blink and Breathe have no case in the switch
    // and keep these places.
    double hlx = sxL - 1.5, hly = sy + 7, hrx = sxR + 1.5, hry = sy + 7;
    bool paper = false, watch = false;
    switch (f.pose) {
    case Pose::Walk:
    case Pose::Away: {
        const double sw[] = {-2.5, 0, 2.5, 0};
        // On step 0 both hands are 1.5 closer to the body than at rest, on step 2 both are 1.5
        // further out; the odd steps pass through the middle.
        hlx = sxL - 1 - sw[f.step] * 0.6, hrx = sxR + 1 + sw[f.step] * 0.6;
        hly = sy + 6.5, hry = sy + 6.5;
        break;
    }
    case Pose::Watch:
        hlx = cx - 1, hly = sy + 3.5, watch = true;
        hrx = cx + 1, hry = sy + 4;
        break;
    case Pose::Angry:
        hlx = sxL - 3.5, hly = sy - 5.5, hrx = sxR + 3.5, hry = sy - 5.5;
        break;
    case Pose::Stamp:
        hlx = sxL - 3, hly = sy + 1, hrx = sxR + 3, hry = sy + 1;
        break;
    case Pose::Stretch:
        // The hands are 8 above the shoulders, spread 1 wider on odd steps, and come down by 3 on
        // the last step as the stretch ends.
        hlx = sxL - 1.5 - f.step % 2, hly = sy - 8 + (f.step == 3 ? 3 : 0), hrx = sxR + 1.5 + f.step % 2,
        hry = sy - 8 + (f.step == 3 ? 3 : 0);
        break;
    case Pose::Read:
    case Pose::PageTurn:
        // Both hands move in to hold the newspaper. The paper flag also leaves out the prop,
        // lowers the eyes and has the paper drawn at the end.
        hlx = cx - 5.5, hly = sy + 3, hrx = cx + 2, hry = sy + 3.5, paper = true;
        break;
    default:
        break;
    }
    if (l.species == Snowman) {
        // Twigs instead of arms: they start from fixed points on the upper ball and have no hands.
        line(cr, cx - 4.5, 19 + bob, hlx - 1, hly - 1, hex(0x6D4C2E), 1.2);
        line(cr, cx + 4.5, 19 + bob, hrx + 1, hry - 1, hex(0x6D4C2E), 1.2);
    } else if (l.species != Ghost) {
        limb(cr, sxL, sy, hlx, hly, arm, 2.4);
        limb(cr, sxR, sy, hrx, hry, arm, 2.4);
        ball(cr, hlx, hly, 1.45, hand, true, 0.8);
        ball(cr, hrx, hry, 1.45, hand, true, 0.8);
        if (watch) roundRect(cr, hlx + 0.5, hly - 1, 2, 2, 0.5, pal::gold, true, 0.6);
    }
    // Left out while reading, when both hands are taken. A backpack is drawn before the body and
    // so stays.
    if (!paper) drawProp(cr, l, l.prop == Sack ? hrx : hlx, l.prop == Sack ? hry : hly, back);

    // Head (and angry steam).
    int mood = 1;
    if (f.pose == Pose::Angry || f.pose == Pose::Stamp) mood = 0;
    // These kinds smile whenever they are not angry; the others keep the neutral mouth.
    if (kind == 0 || kind == 3 || kind == 4 || (kind >= 11 && kind <= 20) || kind == 64)
        mood = mood == 0 ? 0 : 2;
    if (f.pose == Pose::Stretch) mood = 2;
    const bool blink = f.pose == Pose::Blink;
    if (l.species == Ghost) {
        Look face = l;
        // A ghost has no head of its own, so the face goes straight onto the sheet, at a fixed
        // height that follows only the bob.
        drawFace(cr, face, hx, 15 + bob, 6, dir, mood, blink, f.pose == Pose::Watch);
    } else {
        // From behind, the long hair goes under the head, so the cap of hair covers its upper end.
        // From the front, this second call comes after the head and draws just a braid.
        if (back) drawLongHair(cr, l, hx, hy, hr, bodyTop, back, false);
        drawHead(cr, l, hx, hy, hr, back ? 0 : dir, mood, blink, f.pose == Pose::Watch || paper, back);
        if (!back) drawLongHair(cr, l, hx, hy, hr, bodyTop, back, false);
    }
    // Angry falls on the even steps alone, since Stamp takes the odd ones. Step 2 has three puffs
    // that grow as they rise, with radius 1.3, 1.7 and 2.1; step 0 has a single small one.
    if (f.pose == Pose::Angry && f.step == 2) {
        for (int i = 0; i < 3; ++i)
            ball(cr, hx + 6 + i * 1.5, hy - 6 - i * 2, 1.3 + i * 0.4, hex(0xFFFFFF), true, 0.6);
    }
    if (f.pose == Pose::Angry && f.step == 0) {
        ball(cr, hx + 7.5, hy - 5, 1.2, withAlpha(pal::white, 0.9), true, 0.6);
    }

    // The newspaper in front of the chest, its page turning in one frame.
    if (paper) {
        const double px = cx - 8, py = sy - 0.5;
        roundRect(cr, px, py, 11, 8, 0.8, hex(0xF5F1E6), true, 0.8);
        for (int i = 0; i < 3; ++i)
            line(cr, px + 1.5, py + 2 + i * 2, px + 5, py + 2 + i * 2, hex(0x9E9E9E), 0.8);
        line(cr, px + 5.5, py + 0.5, px + 5.5, py + 7.5, hex(0xBDBDBD), 0.6);
        // The lifted page replaces the printed lines of the right half, which are drawn only in
        // the other reading frames.
        if (f.pose == Pose::PageTurn) {
            cairo_move_to(cr, px + 5.5, py);
            cairo_curve_to(cr, px + 8, py - 3, px + 10, py - 1, px + 11, py + 1);
            cairo_line_to(cr, px + 9, py + 8);
            cairo_line_to(cr, px + 5.5, py + 8);
            cairo_close_path(cr);
            fillOutline(cr, hex(0xFFFFFF), 0.7);
        } else {
            for (int i = 0; i < 3; ++i)
                line(cr, px + 6.5, py + 2 + i * 2, px + 9.5, py + 2 + i * 2, hex(0x9E9E9E), 0.8);
        }
        // The paper has just covered the hands, so they are drawn a second time to seem to hold
        // it.
        ball(cr, hlx, hly, 1.45, hand, true, 0.8);
        ball(cr, hrx, hry, 1.45, hand, true, 0.8);
    }
    cairo_restore(cr);
}

// Draws only the head and shoulders, with r as the head radius in the caller's units. The look
// comes from kind 0, so a change to Benno there changes his portraits as well.
void drawBennoFace(cairo_t* cr, double cx, double cy, double r, int mood) {
    const Look l = lookFor(0);
    // The head drawn at 6.3 points is scaled up to the requested radius.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Everything after this is drawn in rider units: a radius of 12.6 gives a scale of 2, and the
    // head is still drawn with 6.3.
    const double s = r / 6.3;
    cairo_scale(cr, s, s);
    cairo_set_line_width(cr, 1.0 / s);
    // Collar and jacket shoulders.
    roundRect(cr, -9, 5.5, 18, 8, 3, pal::red, true, 1.5 / s * 1.5);
    // The portrait moods are numbered differently from those of drawFace: 0 becomes 3, sad, 1
    // stays neutral and any other becomes 2, happy. Passing 0 on unchanged would draw him angry.
    drawHead(cr, l, 0, 0, 6.3, 0, mood == 0 ? 3 : (mood == 1 ? 1 : 2), false, false, false);
    cairo_restore(cr);
}

// Draws the picture if the name belongs to a rider or to Benno, and returns false without drawing
// for any other name. The comparison is case-sensitive: Benno is the whole figure, while names
// starting with benno_ are portraits.
bool drawRiderArt(Canvas& c, const std::string& name) {
    int kind = -1;
    bool away = false;
    if (name == "Benno") {
        kind = 0;
    } else if (startsWith(name, "man")) {
        kind = numberAfter(name, "man");
        away = name.find("_away") != std::string::npos;
    }
    if (kind < 0) {
        if (startsWith(name, "benno_")) {
            // Any portrait name other than the two tested gets the happiest face.
            const int mood = name == "benno_sad" ? 0 : name == "benno_smile" ? 1 : 2;
            pathCircle(c.cr, c.w / 2, c.h / 2, c.w / 2 - 1);
            fillOutline(c.cr, mood == 0 ? hex(0xB8C4D6) : mood == 1 ? hex(0xFFE29A) : hex(0xA8E6CF));
            cairo_save(c.cr);
            // The clip is half a unit smaller than the disc, so the shoulders are cut to the
            // circle without covering the inner edge of its outline.
            pathCircle(c.cr, c.w / 2, c.h / 2, c.w / 2 - 1.5);
            cairo_clip(c.cr);
            drawBennoFace(c.cr, c.w / 2, c.h / 2 + 2, c.w * 0.27, mood);
            cairo_restore(c.cr);
            return true;
        }
        return false;
    }
    // The away sheets count their frames from 0; adding 16 moves them into the range that specFor
    // treats as walking away. The origin is 0, 0 because the canvas has already been moved to its
    // frame.
    drawRiderFrame(c.cr, kind, away ? 16 + c.frame : c.frame, 0, 0);
    return true;
}

} // namespace artgen
