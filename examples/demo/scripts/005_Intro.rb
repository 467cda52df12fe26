# The intro: a short movie in a window of its own before the demo scene (Escape skips it).
# tools/run-demo.sh makes Movies/intro.webm with ffmpeg; without it the demo starts at once.
Graphics.play_movie('Movies/intro')
