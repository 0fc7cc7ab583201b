"""The archive's browser, esiti-report --serve, in Debian's Chromium driven by
Selenium as a reader would use it: search a company, open it, one of its lots,
that lot's file; switch to German; download a CSV; move through a page by the
keyboard alone; screenshots at 1366 and 800 pixels.

Run by ctest (label system) with the environment it sets: ESITI_REPORT (the
program), ESITI_SAMPLES (the sample files), ESITI_TEST_OUTPUT (where the
screenshots go). Only 127.0.0.1 is ever reached.
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

REPORT = os.environ.get("ESITI_REPORT", "")
SAMPLES = os.environ.get("ESITI_SAMPLES", "")
OUTPUT = os.environ.get("ESITI_TEST_OUTPUT", tempfile.gettempdir())
DRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:  # told as skipped below
    webdriver = None


def missing():
    if webdriver is None:
        return "python3-selenium is not installed (./test.sh installs it)"
    if not os.path.exists(DRIVER):
        return "chromium-driver is not installed (./test.sh installs it)"
    return ""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class ServeInBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if missing():
            raise unittest.SkipTest(missing())
        cls.folder = tempfile.mkdtemp(prefix="esiti-serve-")
        cls.downloads = os.path.join(cls.folder, "scaricati")
        os.mkdir(cls.downloads)
        archive = os.path.join(cls.folder, "archivio.sqlite")
        subprocess.run([REPORT, "--export", "sqlite", os.path.join(SAMPLES, "esiti-sample.xml"),
                        "-o", archive], check=True, capture_output=True)
        port = free_port()
        cls.server = subprocess.Popen([REPORT, "--serve", archive, "--port", str(port)],
                                      stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.base = "http://127.0.0.1:%d" % port
        assert cls.base in line, line
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu",
                         "--disable-dev-shm-usage", "--no-proxy-server", "--lang=it-IT"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {
            "download.default_directory": cls.downloads,
            "download.prompt_for_download": False,
            "intl.accept_languages": "it-IT,it",
        })
        cls.browser = webdriver.Chrome(service=Service(DRIVER), options=options)
        cls.browser.set_window_size(1366, 900)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.terminate()
        cls.server.wait(10)
        shutil.rmtree(cls.folder, ignore_errors=True)

    def heading(self):
        return self.browser.find_element(By.TAG_NAME, "h1").text

    def screenshot(self, name):
        self.browser.save_screenshot(os.path.join(OUTPUT, name))

    def test_1_a_company_its_lot_and_the_lots_file(self):
        b = self.browser
        b.get(self.base + "/")
        self.assertEqual(b.find_element(By.TAG_NAME, "html").get_attribute("lang"), "it")
        search = b.find_element(By.NAME, "q")
        search.send_keys("pulito piu")
        search.send_keys(Keys.ENTER)
        self.assertIn("pulito piu", self.heading())
        b.find_element(By.CSS_SELECTOR, "#risultati-operatori td a").click()
        self.assertTrue(self.heading().startswith("Operatore Pulito Più"), self.heading())
        self.screenshot("serve-operatore-1366.png")
        b.find_element(By.CSS_SELECTOR, "#lotti a[href^='/lotto/']").click()
        self.assertTrue(self.heading().startswith("Lotto "), self.heading())
        b.find_element(By.CSS_SELECTOR, "#letture a[href^='/file/']").click()
        self.assertTrue(self.heading().startswith("File "), self.heading())
        self.screenshot("serve-file-1366.png")
        # German, on the same page.
        b.find_element(By.CSS_SELECTOR, "a[hreflang='de']").click()
        self.assertEqual(b.find_element(By.TAG_NAME, "html").get_attribute("lang"), "de")
        self.assertTrue(self.heading().startswith("Datei "), self.heading())
        self.assertIn("Befunde", b.page_source)

    def test_2_a_tables_csv_downloads(self):
        b = self.browser
        b.get(self.base + "/?lang=it")
        b.find_element(By.CSS_SELECTOR, "#anni .moduli a[href$='formato=csv']").click()
        target = os.path.join(self.downloads, "anni.csv")
        for _ in range(100):
            if os.path.exists(target):
                break
            time.sleep(0.1)
        with open(target, "rb") as csv:
            data = csv.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbfAnno di riferimento;File;Lotti;"), data[:80])

    def test_3_the_keyboard_alone(self):
        b = self.browser
        b.get(self.base + "/?lang=it")
        body = b.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        visited = []
        for _ in range(6):
            active = b.switch_to.active_element
            visited.append((active.tag_name, active.get_attribute("name")))
            if active.get_attribute("name") == "q":
                break
            active.send_keys(Keys.TAB)
        self.assertIn(("input", "q"), visited)
        active = b.switch_to.active_element
        active.send_keys("gröber")
        active.send_keys(Keys.ENTER)
        self.assertIn("gröber", self.heading())
        # Tab on to the first result and follow it with Enter.
        for _ in range(30):
            b.switch_to.active_element.send_keys(Keys.TAB)
            href = b.switch_to.active_element.get_attribute("href") or ""
            if "/operatore/" in href:
                break
        b.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertTrue(self.heading().startswith("Operatore "), self.heading())

    def test_4_fits_at_1366_and_800(self):
        b = self.browser
        for width in (1366, 800):
            b.set_window_size(width, 900)
            b.get(self.base + "/?lang=it")
            code = b.find_element(By.CSS_SELECTOR, "#enti td a").get_attribute("href")
            b.get(code)
            self.screenshot("serve-ente-%d.png" % width)
            # The page never scrolls sideways; a wide table scrolls in its own box.
            overflow = b.execute_script(
                "return document.documentElement.scrollWidth - window.innerWidth")
            self.assertLessEqual(overflow, 0, width)
        b.set_window_size(1366, 900)


if __name__ == "__main__":
    if missing() and "-v" in sys.argv:
        print("skipped: " + missing())
    unittest.main()
