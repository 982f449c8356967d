// Script blocks of GUI objects: reading an object's block from its script, copying the block of an
// object written inside another's, and the name and text tokens that the GUI classes read.
#include "gui/core/guiblock.h"

#include "engine/base/symbol.h"
#include "engine/files/stream.h"

namespace {
// Turns parenthesised script blocks into NUL-terminated text for the token readers.
// gui_read_object_block fills a block from the file; gui_copy_inner_block then lifts a nested
// block out of that text and moves the outer position past it, so repeated calls yield successive
// nested blocks. put checks no bounds: its callers limit the length and write the final NUL.
void put(param_block* block, char c) { block->text[block->length++] = c; }

void clear(param_block* block)
{
    block->length = 0;
    block->position = 0;
    block->text[0] = '\0';
}
}  // namespace

int32_t gui_read_object_block(fileio_file* file, param_block* block)
{
    clear(block);
    int c = sfgetc(file);
    while (c != -1 && c != '(')
        c = sfgetc(file);
    if (c == -1)
        return 1;
    int32_t depth = 1;
    // taken counts the source characters after the opening parenthesis. Each adds at most two
    // characters, so 1024 of them fill at most 2048 and the NUL still fits.
    for (int32_t taken = 1;; ++taken) {
        c = sfgetc(file);
        if (c == -1 || taken > GUI_BLOCK_SOURCE_LIMIT) {
            block->text[block->length] = '\0';
            return 0;
        }
        if (c == '(') {
            ++depth;
            put(block, ' ');
            put(block, '(');
        } else if (c == ')') {
            // The blank separates the parenthesis from the token before it: "(a(b))" is stored as
            // "a (b ) ".
            put(block, ' ');
            if (--depth == 0)
                break;
            put(block, ')');
        } else {
            put(block, c == '\r' || c == '\n' ? ' ' : static_cast<char>(c));
        }
    }
    block->text[block->length] = '\0';
    return 1;
}

int32_t gui_copy_inner_block(param_block* outer, param_block* inner)
{
    clear(inner);
    int32_t at = outer->position < 0 ? 0 : outer->position;
    while (at < outer->length && outer->text[at] != '(')
        ++at;
    if (at >= outer->length) {
        outer->position = outer->length;
        return 1;
    }
    int32_t depth = 1;
    for (++at; at < outer->length; ++at) {
        const char c = outer->text[at];
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
        // Testing before the write leaves room for the NUL after 1023 characters; on this failure
        // the outer position is not moved.
        if (inner->length >= GUI_INNER_BLOCK_TEXT) {
            inner->text[inner->length] = '\0';
            return 0;
        }
        put(inner, c);
    }
    inner->text[inner->length] = '\0';
    outer->position = at < outer->length ? at + 1 : outer->length;
    return 1;
}

int32_t gui_read_name(param_block* block, char (&name)[GUI_NAME_SIZE])
{
    return param_next_token(block, name, sizeof name);
}

void gui_underscores_to_blanks(char* text)
{
    for (; *text; ++text)
        if (*text == '_')
            *text = ' ';
}

int32_t gui_named_object(const char* name)
{
    const Symbol* const symbol = getsym(name);
    // A symbol can hold other kinds of value, whose datum must not be taken for an object id.
    if (!symbol || symbol->value.tag != CELL_OBJECT)
        return 0;
    return static_cast<int32_t>(symbol->value.datum);
}
