// Keyframe animation: "QXTAnimation" node hierarchies that move runs of a shape's points over time.
#include "graphics/shape/anim.h"

#include <cstdio>
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/files/stream.h"
#include "math/mstack.h"
#include "graphics/view/shapebounds.h"
#include "graphics/view/view.h"

// Reads a node tree with translation, scale and rotation keys from a file, evaluates it for a time
// and writes the moved points into a view element. A load builds parents before their children and
// turns each node's run of shape points into rest points in the node's own axes. Playing takes two
// steps in order: animate_frame or animate_hierarchy stores matrices and scales in the nodes, then
// deform_shape_points applies them to the rest points. Clones have nodes of their own but share
// keys and rest points by count. The anim_shapes table must be filled before a load for rest
// points to exist.
anim_shape_services anim_shapes = {};

namespace {
constexpr size_t path_size = 33;  // node paths: up to 32 characters
constexpr size_t type_size = 33;
constexpr int32_t frame_count_limit = 1 << 20;  // keeps times in tenths of a frame well inside 32 bits
constexpr int32_t translation_limit = 524288;   // translations are shifted until they are below this
constexpr int32_t end_frame = -2;

// The load in progress: its file and what has been built, released before a fatal stop.
struct AnimLoad {
    fileio_file* file = nullptr;
    // Null until the first node is attached. Later nodes hang below it, so freeing the root
    // releases everything attached so far.
    anim_node* root = nullptr;
    const char* name = "";
};

// The message goes through "%s" because it may hold a file name, whose percent signs must not be
// read as format codes. A node not yet attached has to be freed before this call, as the root does
// not lead to it.
[[noreturn]] void fail_load(AnimLoad& load, const char* message)
{
    sfclose(load.file);
    free_animation(load.root);
    stop("%s", message);
}

keyframe* last_key(keyframe* list)
{
    while (list && list->next)
        list = list->next;
    return list;
}

// Keys keep file order and are not sorted. The accumulated rotation matrices are chained in that
// order, so frames are expected to rise along a list.
void append_key(anim_node* node, int type, keyframe* key)
{
    if (keyframe* const last = last_key(node->keys[type]))
        last->next = key;
    else
        node->keys[type] = key;
}

void free_keys(keyframe* list)
{
    while (list) {
        keyframe* const next = list->next;
        block_free(list, sizeof(keyframe));
        list = next;
    }
}

// Gives up one user's hold. With one clone refs is 1: the first release lowers it to 0, the second
// frees the keys.
void release_keys(keyframe* list)
{
    if (!list)
        return;
    if (list->refs > 0)
        --list->refs;
    else
        free_keys(list);
}

void release_rest(anim_rest_points* rest)
{
    if (!rest)
        return;
    if (rest->refs > 0) {
        --rest->refs;
        return;
    }
    // The size is worked out again from count, which is why make_rest_points sets count after the
    // points are allocated.
    if (rest->points)
        block_free(rest->points, sizeof(Vector3) * static_cast<size_t>(rest->count));
    block_free(rest, sizeof(anim_rest_points));
}

anim_node* new_node()
{
    // Zeroed memory gives the node shift 0, empty key lists and no rest points, which the reading
    // and freeing code relies on.
    auto* const node = static_cast<anim_node*>(block_alloc_zeroed(sizeof(anim_node)));
    if (!node)
        return nullptr;
    node->children = list_create();
    if (!node->children) {
        block_free(node, sizeof(anim_node));
        return nullptr;
    }
    node->matrix = identity_matrix;
    return node;
}

// A full turn is 65536, so 90 degrees becomes 16384. The product is taken in 64 bits because 32768
// degrees would already overflow 32.
int32_t degrees_to_angle(int32_t degrees) { return static_cast<int32_t>(int64_t{degrees} * 65536 / 360); }

// The three rotations of a key or of the frame-0 pose: x by the first angle, z by the third, y by the second.
void rotate_by_angles(Matrix* matrix, const int32_t angles[3])
{
    // The order x, z, y has to match the partial rotations in animate_node, or motion between two
    // keys would not lead into the pose of the next one.
    matrix_rotate_x(matrix, angles[0]);
    matrix_rotate_z(matrix, angles[2]);
    matrix_rotate_y(matrix, angles[1]);
}

// Counts the dots: "1" has depth 1, "1.2.1" has depth 3. The parts between the dots are not looked
// at; a node's place follows from depth and file order.
int depth_of(const char* path)
{
    int depth = 1;
    for (const char* c = path; *c; ++c)
        depth += *c == '.';
    return depth;
}

// Attaches the node under the depth rule; false for a jump of more than one level down or a node
// that would stand beside or above the root.
bool attach_node(anim_node* node, anim_node* previous)
{
    if (!previous)
        return node->depth == 1;
    const int difference = node->depth - previous->depth;
    if (difference > 1)
        return false;
    anim_node* parent = previous;
    // Climbs one step for equal depth and one more per level less. After a node of depth 3, a node
    // of depth 2 gives -1, and two steps reach the ancestor of depth 1. A difference of 1 climbs
    // none, so previous is the parent. A second node of depth 1 climbs past the root to null and
    // is refused.
    for (int up = difference; up <= 0 && parent; ++up)
        parent = parent->parent;
    if (!parent)
        return false;
    node->parent = parent;
    return list_push_back(node, parent->children) != nullptr;
}

// Reads one key line; false at the node's end line. Stops on an unknown type or the end of the file.
bool read_key(AnimLoad& load, anim_node* node, int32_t frame0_translation[3], int32_t frame0_angles[3])
{
    int32_t frame = 0;
    char type[type_size];
    if (!sfread_int(load.file, &frame) || !sfread_token(load.file, type, sizeof type))
        fail_load(load, "Unknown Keyframe ID in FKF file");
    // Tested before the range check, which would refuse the negative end frame.
    if (frame == end_frame || std::strcmp(type, "End") == 0)
        return false;
    if (frame < 0 || frame > frame_count_limit)
        fail_load(load, "Unknown Keyframe ID in FKF file");
    // The first character picks the key list; anything after it in the token is ignored.
    const int kind = type[0] - '0';
    int32_t values[3] = {};
    if (kind < 0 || kind > 2 || !sfread_int(load.file, &values[0]) || !sfread_int(load.file, &values[1]) ||
        !sfread_int(load.file, &values[2]))
        fail_load(load, "Unknown Keyframe ID in FKF file");
    auto* const key = static_cast<keyframe*>(block_alloc_zeroed(sizeof(keyframe)));
    if (!key)
        fail_load(load, "Unknown Keyframe ID in FKF file");
    key->frame = frame;
    key->matrix = identity_matrix;
    if (kind == ANIM_TRANSLATION) {
        for (int i = 0; i < 3; ++i) {
            // Halved first, then the shift grows until the component fits: 1048576 after halving
            // needs shift 2, since one shift leaves 524288, which is not below the limit. The
            // stored value stays unshifted, so a shift raised by a later key also holds for the
            // earlier ones.
            key->values[i] = values[i] >> 1;
            while ((key->values[i] >> node->shift) >= translation_limit ||
                   (key->values[i] >> node->shift) <= -translation_limit)
                ++node->shift;
        }
        if (frame == 0)
            std::memcpy(frame0_translation, key->values, sizeof key->values);
    } else if (kind == ANIM_SCALE) {
        // 65536 in the file becomes 4096, which is 1.0 in 4.12.
        for (int i = 0; i < 3; ++i)
            key->values[i] = values[i] >> 4;
    } else {
        for (int i = 0; i < 3; ++i)
            key->values[i] = degrees_to_angle(values[i]);
        rotate_by_angles(&key->matrix, key->values);
        // A rotation key holds the turn since the key before it. Chaining the matrices here gives
        // each key the whole rotation so far, so playback needs no walk through earlier keys. It
        // must run before append_key, while the last key is still the previous one.
        if (const keyframe* const earlier = last_key(node->keys[ANIM_ROTATION])) {
            const Matrix own = key->matrix;
            matrix_multiply(&earlier->matrix, &own, &key->matrix);
        }
        if (frame == 0)
            std::memcpy(frame0_angles, key->values, sizeof key->values);
    }
    append_key(node, kind, key);
    return true;
}

// The node's points in its own axes: the shape's point less the node's translation, turned back.
void make_rest_points(anim_node* node)
{
    const Vector3* points = nullptr;
    int32_t count = 0, shift = 0;
    if (!anim_shapes.shape_points || !node->owner || !anim_shapes.shape_points(node->owner, &points, &count, &shift) ||
        !points)
        count = 0;
    // Only points the shape has: a node whose run goes past the shape's end keeps the rest.
    const int64_t available = int64_t{count} - node->first_vertex;
    // With 100 points, first_vertex 90 and vertex_count 20, the run is cut to 10. A run that
    // starts past the end keeps none.
    const int32_t usable =
        static_cast<int32_t>(available < 0 ? 0 : (available < node->vertex_count ? available : node->vertex_count));
    node->vertex_count = usable;
    auto* const rest = static_cast<anim_rest_points*>(block_alloc_zeroed(sizeof(anim_rest_points)));
    if (!rest)
        return;
    node->rest = rest;
    if (usable == 0)
        return;
    rest->points = static_cast<Vector3*>(block_alloc(sizeof(Vector3) * static_cast<size_t>(usable)));
    if (!rest->points)
        return;
    rest->count = usable;
    // Kept within 0 to 31 because other shift amounts are undefined for 32-bit values. The offset
    // is then reduced by the same shift as the level's points.
    shift = shift < 0 ? 0 : (shift > 31 ? 31 : shift);
    const Vector3 offset = {node->matrix.tx >> shift, node->matrix.ty >> shift, node->matrix.tz >> shift};
    for (int32_t i = 0; i < usable; ++i) {
        const Vector3& p = points[node->first_vertex + i];
        const Vector3 moved = {p.x - offset.x, p.y - offset.y, p.z - offset.z};
        matrix_untransform_vector(&moved, &rest->points[i], &node->matrix);
    }
}

// Sets the node's rest pose from its frame-0 keys.
void pose_at_frame_zero(anim_node* node, const int32_t translation[3], const int32_t angles[3])
{
    rotate_by_angles(&node->matrix, angles);
    Vector3 t = {translation[0], translation[1], translation[2]};
    // The matrix already holds a copy of the parent's, so a child's translation is turned by the
    // parent's rotation and added to the parent's position. The parent still has its frame-0 pose,
    // as nothing is animated until the load ends.
    if (node->parent) {
        mstack_push(&node->parent->matrix);
        Vector3 turned;
        mstack_transform_vector(&t, &turned);
        mstack_pop();
        t = turned;
    }
    node->matrix.tx += t.x;
    node->matrix.ty += t.y;
    node->matrix.tz += t.z;
}

// Reads one node record and its keys; none when an item of its head is missing (the load ends).
anim_node* read_node(AnimLoad& load, anim_node* previous, int32_t first_vertex, int32_t frame_count)
{
    char path[path_size];
    char name[ANIM_NAME_SIZE];
    int32_t counts[2] = {};
    int32_t unused[3] = {};
    if (!sfread_token(load.file, path, sizeof path) || !sfread_string(load.file, name, sizeof name) ||
        !sfread_int(load.file, &counts[0]) || !sfread_int(load.file, &counts[1]) ||
        !sfread_int(load.file, &unused[0]) || !sfread_int(load.file, &unused[1]) || !sfread_int(load.file, &unused[2]))
        return nullptr;
    if (counts[0] < 0 || counts[1] < 0)
        fail_load(load, "Bad hierarchy definition");
    anim_node* const node = new_node();
    if (!node)
        return nullptr;
    std::memcpy(node->name, name, sizeof node->name);
    node->depth = depth_of(path);
    node->frame_count = frame_count;
    node->first_vertex = first_vertex;
    node->vertex_count = counts[0];
    node->polygon_count = counts[1];
    node->owner = nullptr;
    if (!attach_node(node, previous)) {
        free_animation(node);
        fail_load(load, "Bad hierarchy definition");
    }
    // Recorded before the keys are read, so that a stop inside read_key frees this node too.
    if (!load.root)
        load.root = node;
    if (node->parent)
        node->matrix = node->parent->matrix;
    int32_t translation[3] = {};
    int32_t angles[3] = {};
    while (read_key(load, node, translation, angles)) {
    }
    pose_at_frame_zero(node, translation, angles);
    return node;
}

// Time wrapped into 0 .. F x 10 + 9: past the end by whole periods of F frames, negatives forward.
int32_t wrap_time(int64_t t, int32_t frame_count)
{
    // With 10 frames the period is 100 and the end 110: 109 stays, 110 becomes 10, 250 becomes 50
    // and -5 becomes 95. With a frame count of 0 the time is left as it is.
    if (frame_count > 0) {
        const int64_t period = int64_t{frame_count} * 10;
        const int64_t end = period + 10;
        if (t >= end)
            t -= ((t - end) / period + 1) * period;
        if (t < 0)
            t += ((-t + period - 1) / period) * period;
    }
    return static_cast<int32_t>(t);
}

// The last key before frame f (P) and the first at or after it (K).
void find_keys(keyframe* list, int32_t f, keyframe** before, keyframe** at_or_after)
{
    *before = *at_or_after = nullptr;
    for (keyframe* key = list; key; key = key->next) {
        if (key->frame < f)
            *before = key;
        else if (!*at_or_after)
            *at_or_after = key;
    }
}

void interpolate_values(keyframe* list, int32_t t, int32_t out[3])
{
    keyframe *p, *k;
    find_keys(list, t / 10, &p, &k);
    for (int i = 0; i < 3; ++i) {
        // On a key's own frame its value is taken whole and the tenths are ignored. Otherwise 100
        // at frame 0 and 200 at frame 10 give 125 at t = 25. P lies before K, so the divisor is
        // not zero. After the last key its value holds.
        if (k && k->frame == t / 10)
            out[i] = k->values[i];
        else if (p && k)
            out[i] = static_cast<int32_t>(p->values[i] + (int64_t{k->values[i]} - p->values[i]) *
                                                             (t - int64_t{10} * p->frame) /
                                                             (int64_t{10} * (k->frame - p->frame)));
        else if (p)
            out[i] = p->values[i];
        else
            out[i] = 0;
    }
}

// The accumulated rotation to apply and the partial angles on top of it.
const Matrix* interpolate_rotation(keyframe* list, int32_t t, int32_t angles[3])
{
    keyframe *p, *k;
    find_keys(list, t / 10, &p, &k);
    angles[0] = angles[1] = angles[2] = 0;
    if (k && k->frame == t / 10)
        return &k->matrix;
    // K's angles are the turn from P to K, so a share of them goes on top of P's matrix: 16384 at
    // frame 10, with P at frame 0, gives 8192 at t = 50. The returned matrix belongs to the key
    // list.
    if (p && k) {
        for (int i = 0; i < 3; ++i)
            angles[i] = static_cast<int32_t>(int64_t{k->values[i]} * (t - int64_t{10} * p->frame) /
                                             (int64_t{10} * (k->frame - p->frame)));
        return &p->matrix;
    }
    return p ? &p->matrix : &identity_matrix;  // no key at or before: no accumulated rotation
}

void animate_node(anim_node* node, int32_t t)
{
    int32_t translation[3];
    interpolate_values(node->keys[ANIM_TRANSLATION], t, translation);
    const Matrix& base = node->parent ? node->parent->matrix : identity_matrix;
    int32_t moved[3] = {translation[0], translation[1], translation[2]};
    if (node->parent) {
        mstack_push(&base);
        // Components below 524288 times the 4096 of the fixed-point matrix stay within 32 bits,
        // which is the reason for the shift. It is undone below through uint32_t, since shifting a
        // negative value left may be undefined. The low bits are lost: with shift 2, positions
        // move in steps of 4.
        mstack_translate(translation[0] >> node->shift, translation[1] >> node->shift, translation[2] >> node->shift);
        const Matrix* const top = mstack_top();
        const int32_t product[3] = {top->tx >> 12, top->ty >> 12, top->tz >> 12};
        mstack_pop();
        moved[0] = base.tx + static_cast<int32_t>(static_cast<uint32_t>(product[0]) << node->shift);
        moved[1] = base.ty + static_cast<int32_t>(static_cast<uint32_t>(product[1]) << node->shift);
        moved[2] = base.tz + static_cast<int32_t>(static_cast<uint32_t>(product[2]) << node->shift);
    }
    int32_t angles[3];
    const Matrix* const accumulated = interpolate_rotation(node->keys[ANIM_ROTATION], t, angles);
    mstack_push(&base);
    mstack_rotate_x(angles[0]);
    mstack_rotate_z(angles[2]);
    mstack_rotate_y(angles[1]);
    mstack_multiply(accumulated);
    Matrix* const top = mstack_top();
    top->tx = moved[0];
    top->ty = moved[1];
    top->tz = moved[2];
    node->matrix = *top;
    mstack_pop();
    interpolate_values(node->keys[ANIM_SCALE], t, node->scale);
}

anim_node* copy_tree(const anim_node* source, anim_node* parent)
{
    auto* const copy = static_cast<anim_node*>(block_alloc(sizeof(anim_node)));
    if (!copy)
        return nullptr;
    *copy = *source;
    // The plain copy still names the source's parent and children, so both are replaced before
    // anything can fail and free the wrong list.
    copy->parent = parent;
    copy->children = list_create();
    if (!copy->children) {
        block_free(copy, sizeof(anim_node));
        return nullptr;
    }
    for (keyframe* const list : copy->keys)
        if (list)
            ++list->refs;
    if (copy->rest)
        ++copy->rest->refs;
    // The list is a ring whose head holds no item. If a child cannot be copied, the copy is
    // returned with the children made so far.
    for (const ListNode* child = source->children->next; child != source->children; child = child->next) {
        anim_node* const child_copy = copy_tree(static_cast<const anim_node*>(child->item), copy);
        if (!child_copy)
            break;
        list_push_back(child_copy, copy->children);
    }
    return copy;
}
}  // namespace

anim_node* load_animation(const shape* owner, const char* name)
{
    AnimLoad load;
    load.name = name ? name : "";
    load.file = sfopen(anim_shapes.path, name, "rb");
    if (!load.file)
        return nullptr;
    char magic[type_size];
    char message[160];
    std::snprintf(message, sizeof message, "File '%s' Not Shape Animation File", load.name);
    if (!sfread_token(load.file, magic, sizeof magic) || std::strcmp(magic, "QXTAnimation") != 0)
        fail_load(load, message);
    int32_t version = 0;
    if (!sfread_int(load.file, &version) || version != 1)
        fail_load(load, "Shape animation file is not version 1");
    int32_t node_count = 0, unused = 0, frame_count = 0;
    if (!sfread_int(load.file, &node_count) || !sfread_int(load.file, &unused) ||
        !sfread_int(load.file, &frame_count) || node_count < 0 || frame_count < 0 || frame_count > frame_count_limit)
        fail_load(load, message);
    anim_node* previous = nullptr;
    int64_t first_vertex = 0;
    for (int32_t i = 0; i < node_count; ++i) {
        // Summed in 64 bits and capped, as counts from the file may add up past 32. A capped start
        // lies beyond the shape's points and yields no rest points.
        const int32_t first = static_cast<int32_t>(first_vertex < INT32_MAX ? first_vertex : INT32_MAX);
        anim_node* const node = read_node(load, previous, first, frame_count);
        if (!node)
            break;
        // Advances by the count from the file, before make_rest_points may shorten it, so later
        // runs keep their places.
        first_vertex += node->vertex_count;
        node->owner = owner;
        make_rest_points(node);
        previous = node;
    }
    sfclose(load.file);
    if (load.root)
        animate_hierarchy(load.root, 0);
    return load.root;
}

anim_node* clone_animation(const anim_node* node) { return node ? copy_tree(node, nullptr) : nullptr; }

void free_animation(anim_node* node)
{
    if (!node)
        return;
    // The node is not taken off its parent's list here, so pass a root; children are popped before
    // they are freed.
    if (node->children) {
        while (auto* const child = static_cast<anim_node*>(list_pop_front(node->children)))
            free_animation(child);
        list_destroy(node->children);
    }
    for (keyframe* const list : node->keys)
        release_keys(list);
    release_rest(node->rest);
    block_free(node, sizeof(anim_node));
}

void animate_frame(anim_node* node, int32_t frame)
{
    if (node)
        animate_hierarchy(node, static_cast<int32_t>(static_cast<uint32_t>(frame) * 10u));
}

void animate_hierarchy(anim_node* node, int32_t time)
{
    if (!node)
        return;
    // Parents are evaluated before children, because animate_node builds on the parent's current
    // matrix. Wrapping the time again in a child changes nothing, as the nodes of one load share
    // frame_count.
    const int32_t t = wrap_time(time, node->frame_count);
    animate_node(node, t);
    node->time = t;
    node->frame = t / 10;
    for (const ListNode* child = node->children->next; child != node->children; child = child->next)
        animate_hierarchy(static_cast<anim_node*>(child->item), t);
}

void deform_shape_points(const anim_node* node, ViewElement* element)
{
    // first_vertex counts along the owner's points, so an element made from another shape is left
    // untouched.
    if (!node || !element || element->kind == E_POLY || element->kind == E_FREE || !element->body ||
        !anim_shapes.element_shape_is || !anim_shapes.element_shape_is(element, node->owner))
        return;
    const auto* const body = static_cast<const ViewShape*>(element->body);
    if (!body->points)
        return;
    shape_bounds_points_moved(element);
    const int32_t shift = element->shift & 0xFF;
    const int32_t clamped = shift > 31 ? 31 : shift;
    const int32_t count = node->rest ? node->rest->count : 0;
    for (int32_t i = 0; i < node->vertex_count && i < count; ++i) {
        const int64_t index = int64_t{node->first_vertex} + i;
        if (index >= body->point_count || !body->points[index])
            continue;
        const Vector3& rest = node->rest->points[i];
        // Scaled in the node's own axes before turning: 6144 is 1.5 and makes 300 of 200. Children
        // do not inherit the scale.
        const Vector3 scaled = {static_cast<int32_t>((int64_t{node->scale[0]} * rest.x) >> 12),
                                static_cast<int32_t>((int64_t{node->scale[1]} * rest.y) >> 12),
                                static_cast<int32_t>((int64_t{node->scale[2]} * rest.z) >> 12)};
        Vector3 turned;
        matrix_transform_vector(&scaled, &turned, &node->matrix);
        body->points[index]->object = {turned.x + (node->matrix.tx >> clamped), turned.y + (node->matrix.ty >> clamped),
                                       turned.z + (node->matrix.tz >> clamped)};
    }
    for (const ListNode* child = node->children->next; child != node->children; child = child->next)
        deform_shape_points(static_cast<const anim_node*>(child->item), element);
}
