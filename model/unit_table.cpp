/*
 * Holds the fixed catalogue of floor units, the lobby texts and the unit families. The tables are
 * function-local statics, built on the first call and shared from then on, so the references and
 * pointers handed out stay good while the program runs. A row's type number ties it to the family
 * with the same number, and its category repeats that family's text.
 */
#include "model/unit_table.h"

namespace hl {

const std::vector<UnitRow>& unitRows() {
    // The five numbers are special, locked, type, unitID and assignedfloor, in the struct's order.
    // A row's number is its position, so inserting or moving a line renumbers the rows after it.
    // unitID instead starts again at 1 in each type, except for Parking, which has 0. The four
    // rows with locked 0 are also the four with an assignedfloor, 1 to 4.
    static const std::vector<UnitRow> rows = {
        {"Parking", "Basement floor", "BASEMENT", 0, 0, 0, 0, 1},
        {"Lobby", "Level 1 Lobby", "LOBBIES", 0, 0, 1, 1, 2},
        {"Call Center", "Call you, maybe?", "OFFICES", 0, 1, 2, 1, 0},
        {"Pelorin HQ", "www.pelorin.example", "OFFICES", 1, 1, 2, 2, 0},
        {"Quillforge", "www.quillforge.example", "OFFICES", 1, 1, 2, 3, 0},
        {"pindle HQ", "www.pindle-apps.example", "OFFICES", 1, 1, 2, 4, 0},
        {"Vantro", "www.vantro-labs.example", "OFFICES", 1, 1, 2, 5, 0},

        {"Yoghurt Shop", "Froyo, yo!", "FOOD & DRINK", 0, 0, 3, 1, 3},
        {"Bean Counter", "Coffee for accountants", "FOOD & DRINK", 0, 1, 3, 2, 0},
        {"Noodle Doodle", "Slurping encouraged", "FOOD & DRINK", 0, 1, 3, 3, 0},
        {"Pizza Tower", "It leans a little", "FOOD & DRINK", 0, 1, 3, 4, 0},
        {"Sushi Go Round", "Catch it if you can", "FOOD & DRINK", 0, 1, 3, 5, 0},

        {"Page Turner", "Books by the floor", "SHOPS", 0, 0, 4, 1, 4},
        {"Sock Drawer", "Pairs not guaranteed", "SHOPS", 0, 1, 4, 2, 0},
        {"Green Thumb", "Plants that forgive you", "SHOPS", 0, 1, 4, 3, 0},
        {"Pixel Palace", "Games, gadgets, glow", "SHOPS", 0, 1, 4, 4, 0},
        {"Hat Trick", "Hats for every head", "SHOPS", 0, 1, 4, 5, 0},

        {"Snip Snap", "Haircuts at lift speed", "SERVICES", 0, 1, 5, 1, 0},
        {"Suds & Duds", "Laundry with a view", "SERVICES", 0, 1, 5, 2, 0},
        {"Dr. Molar", "Smile, it's painless", "SERVICES", 0, 1, 5, 3, 0},
        {"Paws Vet", "Wag-in clinic", "SERVICES", 0, 1, 5, 4, 0},
        {"Penny Bank", "Your yens, safe and sound", "SERVICES", 0, 1, 5, 5, 0},

        {"Iron Pump Gym", "Take the stairs? Never.", "LEISURE", 0, 1, 6, 1, 0},
        {"Zen Den", "Yoga, breathe, repeat", "LEISURE", 0, 1, 6, 2, 0},
        {"Strike Lanes", "Bowling on floor ten-pin", "LEISURE", 0, 1, 6, 3, 0},
        {"Reel Cinema", "Popcorn with a plot", "LEISURE", 0, 1, 6, 4, 0},
        {"Arcade Alley", "Insert coin to continue", "LEISURE", 0, 1, 6, 5, 0},

        {"Brush Strokes", "Art studio, mess included", "STUDIOS", 0, 1, 7, 1, 0},
        {"Loud Room", "Recording studio", "STUDIOS", 0, 1, 7, 2, 0},
        {"Snapshot", "Photo studio, say cheese", "STUDIOS", 0, 1, 7, 3, 0},
        {"Tiptoe Ballet", "Dance school", "STUDIOS", 0, 1, 7, 4, 0},
        {"Clay Day", "Pottery by the kilo", "STUDIOS", 0, 1, 7, 5, 0},

        {"Cosy Flat", "One bed, big dreams", "HOMES", 0, 1, 8, 1, 0},
        {"Student Digs", "Pizza boxes included", "HOMES", 0, 1, 8, 2, 0},
        {"Family Nest", "Noisy but happy", "HOMES", 0, 1, 8, 3, 0},
        {"Cat Lady Loft", "Eleven cats, one sofa", "HOMES", 0, 1, 8, 4, 0},
        {"Penthouse", "Top floor attitude", "HOMES", 0, 1, 8, 5, 0},

        {"Aquarium", "Fish with a view", "GRAND PLACES", 0, 1, 9, 1, 0},
        {"Museum of Lifts", "Ups and downs of history", "GRAND PLACES", 0, 1, 9, 2, 0},
        {"Sky Garden", "A jungle upstairs", "GRAND PLACES", 0, 1, 9, 3, 0},
        {"Observatory", "Stars on every floor", "GRAND PLACES", 0, 1, 9, 4, 0},
        {"Mad Lab", "Please knock first", "GRAND PLACES", 0, 1, 9, 5, 0},
    };
    return rows;
}

const char* lobbyTitle(int level) {
    static const char* const titles[] = {"Lobby", "Classic Lobby", "Modern Lobby", "Grand Lobby",
                                         "Majestic Lobby"};
    // Keeps level - 1 within 0 to 4: level 0 reads "Lobby" and level 9 reads "Majestic Lobby".
    if (level < 1) level = 1;
    if (level > 5) level = 5;
    return titles[level - 1];
}

const char* lobbySubtitle(int level) {
    static const char* const subtitles[] = {"Level 1 Lobby", "Level 2 Lobby", "Level 3 Lobby",
                                            "Level 4 Lobby", "Level 5 Lobby"};
    // Same bounds as in lobbyTitle, so title and subtitle come from the same index. A sixth level
    // would need a new entry in both arrays and a new upper bound in both functions.
    if (level < 1) level = 1;
    if (level > 5) level = 5;
    return subtitles[level - 1];
}

const std::vector<UnitFamily>& unitFamilies() {
    static const std::vector<UnitFamily> families = {
        {0, "BASEMENT", "parking"},   {1, "LOBBIES", "lobby"},  {2, "OFFICES", "office"},
        {3, "FOOD & DRINK", "food"},  {4, "SHOPS", "shop"},     {5, "SERVICES", "service"},
        {6, "LEISURE", "leisure"},    {7, "STUDIOS", "studio"}, {8, "HOMES", "home"},
        {9, "GRAND PLACES", "grand"},
    };
    return families;
}

// Searches by the type field, so it doesn't depend on the order of the list. The pointer leads
// into the shared static vector and must not be deleted. A type such as 10 or -1 matches nothing
// and gives nullptr.
const UnitFamily* findFamily(int type) {
    for (const UnitFamily& f : unitFamilies())
        if (f.type == type) return &f;
    return nullptr;
}

} // namespace hl
