// The fighting aliens' sample shapes and animations load as the flight loads them: every animated
// shape's nodes cover exactly its points, and the thunderer's one-shot animations run as long as the
// sample data says.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/list.h"
#include "graphics/shape/anim.h"
#include "graphics/shape/shape.h"
#include "simclass/alien/alien.h"
#include "simclass/alien/alienfighter.h"
#include "alien_fixture.h"

namespace {
namespace fs = std::filesystem;

// The node and its descendants' points.
int32_t points_under(const anim_node* node)
{
    int32_t count = node->vertex_count;
    for (const ListNode* child = node->children->next; child != node->children; child = child->next)
        count += points_under(static_cast<const anim_node*>(child->item));
    return count;
}

class AlienFighterDataTest : public AlienTest {
protected:
    static fs::path samples() { return fs::path(DROV_SOURCE_DIR) / "data/game/data/shapes"; }
    void copy_sample(const std::string& name) const
    {
        fs::copy_file(samples() / name, temp / "data" / "shapes" / name, fs::copy_options::overwrite_existing);
    }
    // The sample shape and its animation, copied into the test's shape folder and loaded.
    shape* load_sample(const std::string& name, anim_node** animation)
    {
        copy_shape(name.c_str(), name.c_str());
        const std::string stem = name.substr(0, name.size() - 4);
        copy_sample(stem + ".fkf");
        // The panel textures its texture definitions name.
        std::string upper = stem;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::ifstream definitions(samples() / (upper + ".FTI"));
        for (std::string word; definitions >> word;)
            if (word.size() > 4 && word.compare(word.size() - 4, 4, ".pcx") == 0)
                copy_sample(word);
        return alien_load_animated_shape(name.c_str(), animation);
    }
};

TEST_F(AlienFighterDataTest, EveryAnimatedSampleShapeIsCoveredByItsNodes)
{
    struct Case {
        const char* shape;
        int32_t frames;
    };
    const Case cases[] = {
        {THUNDERER_FIRING_SHAPE, 40}, {THUNDERER_REFORMING_SHAPE, 150}, {"thund_n.fsd", 100}, {"cryst_n.fsd", 100}};
    for (const Case& c : cases) {
        anim_node* animation = nullptr;
        const shape* const s = load_sample(c.shape, &animation);
        ASSERT_NE(s, nullptr) << c.shape;
        ASSERT_NE(animation, nullptr) << c.shape;
        EXPECT_EQ(animation->frame_count, c.frames) << c.shape;
        EXPECT_EQ(points_under(animation), s->geometry->point_count) << c.shape;
        free_animation(animation);
    }
}
}  // namespace
