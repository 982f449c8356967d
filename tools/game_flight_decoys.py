"""The decoy shapes of the flight: "decscout.fsd", "dec_mist.fsd", "decaldou.fsd", "dec_cycl.fsd" and
"dec_sb68.fsd", one for each player ship type 0 to 4, which the player's ship loads with its decoys.

Each is a small spinning-top of eight textured triangles (game_shapes) in the game palette's colours
(game_media), a little larger and brighter for the heavier ship types, so that the pilot can tell his
own decoys.
"""
import game_media
import game_shapes

RANGE_M = 4000
# Decoy file parts by ship type, and each decoy's half length and half width in metres and colour.
DECOYS = [
    ("scout", 1.2, 0.6, game_media.PALETTE[game_media.INDEX["cyan"]]),
    ("_mist", 1.4, 0.7, game_media.PALETTE[game_media.shade("amber", 0.8)]),
    ("aldou", 1.6, 0.8, game_media.PALETTE[game_media.shade("grey", 1.0)]),
    ("_cycl", 1.8, 0.9, game_media.PALETTE[game_media.INDEX["red"]]),
    ("_sb68", 2.0, 1.0, game_media.PALETTE[game_media.shade("amber", 1.0)]),
]


def top_shape(half_length, half_width, colour):
    """A double pyramid along z: nose and tail points and four around the middle."""
    shape = game_shapes.Shape(RANGE_M)
    ring = [(half_width, 0, 0), (0, half_width, 0), (-half_width, 0, 0), (0, -half_width, 0)]
    for tip in ((0, 0, half_length), (0, 0, -half_length)):
        for k in range(4):
            corners = [tip, ring[k], ring[(k + 1) % 4]]
            centre = tuple(sum(c) / 3 for c in zip(*corners))
            shape.face(corners, centre, colour)
    return shape


FILES = {}
for part, h, w, c in DECOYS:
    FILES.update(game_shapes.shape_files("dec%s.fsd" % part, lambda h=h, w=w, c=c: top_shape(h, w, c)))
