#include "front/title_scenery.h"

#include "platform/core/widgets.h"

namespace hl {

void buildTitleScenery(Game& g, Group& parent, TitleScenery& s) {
    Engine& eng = g.eng;
    s.theme = titleThemeForMonth(g.svc.system->localDate().month);
    s.lay = measureTower(eng, parent);
    const TowerLayout& lay = s.lay;

    // Sky: one gradient that never changes; the themed sun in view; no moon.
    s.sky = skyRect(eng, parent, lay, titleGradient(s.theme));
    s.sun = eng.newImageRectNoDimensions(parent, std::string("art/bg_sun") + themeSuffix(s.theme) + ".png");
    s.sun->x = static_cast<float>(g.random(1, static_cast<int>(lay.W)));
    s.sun->y = static_cast<float>(g.random(1, static_cast<int>(lay.H / 2 - 100)));
    s.clouds = makeClouds(g, parent, s.theme, lay);

    // The city (themed) and the ground (always the normal one), with two decorations.
    s.city = eng.newImageRectNoDimensions(parent, cityArt(s.theme));
    anchor::BottomCenter(*s.city);
    s.city->x = lay.W / 2;
    s.city->y = lay.groundTop();
    s.city->alpha = 0.5f;
    s.ground = eng.newImageRectNoDimensions(parent, "art/bg_ground.png");
    anchor::TopCenter(*s.ground);
    s.ground->x = lay.W / 2;
    s.ground->y = lay.groundTop();
    placeDecorations(g, parent, lay, s.bit1, s.bit2);

    // Floors: 4 on the short screen, 5 otherwise; a basement, a lobby, then random units, dimmed.
    const int n = lay.H <= 480 ? 4 : 5;
    s.shaftStyle = g.random(1, 3);
    const std::string shaft = "art/shaft" + std::to_string(s.shaftStyle);
    s.floors.assign(1, nullptr);
    float wallX = lay.W / 2 - 60;
    for (int f = 1; f <= n; ++f) {
        int type = 0, unit = 0;
        if (f == 2) {
            type = 1;
            unit = g.random(1, 5);
        } else if (f > 2) {
            type = g.random(2, 9);
            unit = g.random(1, type == 9 ? 4 : 5);
        }
        Sprite* fl = floorSprite(
            eng, parent, "art/tower_" + std::to_string(type) + "_" + std::to_string(unit) + ".png", 3000);
        fl->x = lay.W / 2;
        fl->y = lay.floorY(f);
        fl->setFillColor({0.63f, 0.63f, 0.63f, 1});
        s.floors.push_back(fl);

        Image* wall = eng.newImageRectNoDimensions(parent, shaft + "_wall.png");
        wallX = lay.W / 2 - 1.5f * wall->width();
        wall->x = wallX;
        wall->y = lay.floorY(f);
        s.walls.push_back(wall);
        // The title's decorative shaft counts its upper floors from 1 ("B", "G", "1", "2", ...).
        const std::string text = f == 1 ? "B" : f == 2 ? "G" : std::to_string(f - 2);
        Text* label = eng.newText(parent, text, g.run.fontName, 22);
        label->x = wallX - wall->width() / 2 - 10;
        label->y = lay.floorY(f);
        label->alpha = 0.25f;
        s.labels.push_back(label);
    }

    // The roof, and the flashing sign on its centre line.
    const float topEdge = lay.floorY(n) - lay.floorht / 2;
    s.roof = eng.newImageRectNoDimensions(parent, "art/tower_top.png");
    s.roof->x = lay.W / 2;
    s.roof->y = topEdge - 6;
    const float roofTop = s.roof->y - s.roof->height() / 2;
    s.sign1 = eng.newImageRectNoDimensions(parent, "art/bg_billboard1.png");
    s.sign2 = eng.newImageRectNoDimensions(parent, "art/bg_billboard2.png");
    for (Image* im : {s.sign1, s.sign2}) {
        anchor::BottomCenter(*im);
        im->x = lay.W / 2;
        im->y = roofTop + 4;
    }
    s.sign2->visible = false;

    // The shaft's cables (standing still), the lift of the matching style at the ground floor, Benno.
    auto cable = [&](const std::string& art, float y) {
        auto sheet = eng.newImageSheet(art, 40, 20, 4);
        Sprite* c = eng.newSprite(parent, sheet, {Sequence{"run", 1, 4, {}, 200, 0, false}});
        c->x = wallX;
        c->y = y;
        return c;
    };
    s.cableTop = cable(shaft + "_cont.png", topEdge - 10);
    s.cableBottom = cable(shaft + "_cont2.png", lay.floorY(1) + lay.floorht / 2 + 10);
    static const char* const kLift[] = {"art/lift1_active.png", "art/lift3_active.png",
                                        "art/lift5_active.png"};
    s.lift = eng.newImageRectNoDimensions(parent, kLift[s.shaftStyle - 1]);
    s.lift->x = wallX;
    s.lift->y = lay.floorY(2);
    auto bennoSheet = eng.newImageSheet("art/Benno.png", 30, 35, 16);
    s.benno = eng.newSprite(parent, bennoSheet, {Sequence{"default", 5, 4, {}, 3000, 0, false}});
    s.benno->x = s.lift->x - 10;
    s.benno->y = s.lift->y + 5;
    s.benno->play();
}

void animateTitleScenery(Game& g, TitleScenery& s) {
    driftClouds(s.clouds, s.lay.W);
    // The sign: 19 swaps, then still until the counter passes 50.
    ++s.signCtr;
    if (g.run.prefs.reduceMotion && s.sign1 && s.sign2) {
        // Calmer motion: no flashing; the burst becomes one slow cross-fade to the other image,
        // so the sign rests where it would have.
        if (s.signCtr == 1) {
            Image* from = s.sign1->visible ? s.sign1 : s.sign2;
            Image* to = from == s.sign1 ? s.sign2 : s.sign1;
            to->alpha = 0;
            to->visible = true;
            Tween in;
            in.alpha = 1;
            in.time = 1900;
            g.eng.to(*to, in);
            Tween out;
            out.alpha = 0;
            out.time = 1900;
            out.onComplete = [](Node& n) {
                n.visible = false;
                n.alpha = 1;
            };
            g.eng.to(*from, out);
        }
    } else if (s.signCtr < 20 && s.sign1 && s.sign2) {
        s.sign1->visible = !s.sign1->visible;
        s.sign2->visible = !s.sign1->visible;
    }
    if (s.signCtr > 50) s.signCtr = 0;
}

} // namespace hl
