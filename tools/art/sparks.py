"""Effect sprites: glows, stars and twinkles. White or near-white so the game can tint them."""
import math

from lib import radial_glow, flare, render, save_png, strip

W = (1.0, 1.0, 1.0)


def spark1(c):  # small hot core in a faint halo: drawn additively, six at a time per removed piece
    radial_glow(c, 32, 32, 31, W, 1.0,
                stops=((0, 0.9), (0.06, 0.8), (0.14, 0.3), (0.28, 0.06), (0.5, 0.01), (1, 0)))


def spark2(c):
    flare(c, 16, 16, 15, W, 1.0, rays=4, width=0.16)


def spark3(c):
    radial_glow(c, 16, 16, 15, W, 0.9)


def spark4(c):
    flare(c, 32, 32, 31, W, 1.0, rays=6, width=0.1)
    flare(c, 32, 32, 18, W, 0.7, rays=6, rot=math.pi / 6, width=0.12)


def spark5(c):
    flare(c, 8, 8, 7.5, W, 1.0, rays=4, width=0.2)


def spark6(c, i, t):  # twinkling star flare that pulses and turns
    p = 0.55 + 0.45 * math.sin(t * 2 * math.pi)
    flare(c, 10, 10, 9.5 * p + 0.5, (1.0, 0.97, 0.85), 1.0, rays=4, rot=t * math.pi / 2, width=0.16)


def spark7(c):
    flare(c, 12, 12, 11.5, W, 1.0, rays=4, width=0.14)
    flare(c, 12, 12, 6, W, 0.6, rays=4, rot=math.pi / 4, width=0.2)


def spark8(c, i, t):
    p = 0.5 + 0.5 * math.sin(t * 2 * math.pi)
    flare(c, 4, 4, 2.5 + 1.5 * p, (1, 0.95, 0.8), 0.6 + 0.4 * p, rays=4, rot=t * math.pi)


def spark9(c, i, t):
    p = 0.7 + 0.3 * math.sin(t * 2 * math.pi)
    radial_glow(c, 8, 8, 7.8 * p, W, 1.0, stops=((0, 1), (0.3, 0.75), (1, 0)))


def generate():
    save_png("images/spark1.png", render(64, 64, spark1))
    save_png("images/spark2.png", render(32, 32, spark2))
    save_png("images/spark3.png", render(32, 32, spark3))
    save_png("images/spark4.png", render(64, 64, spark4))
    save_png("images/spark5.png", render(16, 16, spark5))
    save_png("images/spark6.png", strip(20, 20, 32, spark6))
    save_png("images/spark7.png", render(24, 24, spark7))
    save_png("images/spark8.png", strip(8, 8, 32, spark8))
    save_png("images/spark9.png", strip(16, 16, 32, spark9))
