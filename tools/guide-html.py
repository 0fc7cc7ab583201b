#!/usr/bin/python3
"""A guide as one HTML page for the packages: docs/guida.md -> guida.html, and the
German one, docs/anleitung.md -> anleitung.html.
   tools/guide-html.py GUIDE.md OUT.html [LANGUAGE]
LANGUAGE (it, the default, or de) is the page's lang; its title is the guide's first
heading. Its pictures are referenced as in the Markdown (immagini/...), so the page is
installed with that folder beside it."""
import sys

import markdown

source, target = sys.argv[1:3]
language = sys.argv[3] if len(sys.argv) > 3 else "it"
with open(source, encoding="utf-8") as f:
    text = f.read()
title = text.splitlines()[0].removeprefix("# ")
body = markdown.markdown(text, extensions=["fenced_code"], output_format="html")
page = f"""<!DOCTYPE html>
<html lang="{language}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
body {{ font-family: sans-serif; max-width: 50em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }}
code, pre {{ background: #f2f2f2; }}
pre {{ padding: 0.5em; overflow-x: auto; }}
img {{ max-width: 100%; border: 1px solid #ccc; }}
</style>
</head>
<body>
{body}
</body>
</html>
"""
with open(target, "w", encoding="utf-8", newline="\n") as f:
    f.write(page)
