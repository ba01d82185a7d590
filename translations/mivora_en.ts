<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Mivora</name>
    <message>
        <source>Отправить письмом</source>
        <translation>Send by email</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл</source>
        <translation>Could not save the file</translation>
    </message>
    <message>
        <source>Не удалось открыть файл «{name}»</source>
        <translation>Could not open the file “{name}”</translation>
    </message>
    <message>
        <source>Файлы Mivora</source>
        <translation>Mivora files</translation>
    </message>
    <message>
        <source>Отпустите, чтобы добавить в Mivora</source>
        <translation>Drop to add to Mivora</translation>
    </message>
    <message>
        <source>Ссылка скопирована</source>
        <translation>Link copied</translation>
    </message>
    <message>
        <source>Файл Mivora сохранён</source>
        <translation>Mivora file saved</translation>
    </message>
    <message>
        <source>Удалить видео?</source>
        <translation>Delete video?</translation>
    </message>
    <message>
        <source>Удалить {n}?</source>
        <translation>Delete {n}?</translation>
    </message>
    <message>
        <source>Ссылка, заметка и теги будут удалены из Mivora.</source>
        <translation>The link, note and tags will be removed from Mivora.</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалено</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Удалено: {n}</source>
        <translation>Deleted: {n}</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Убрать из избранного</source>
        <translation>Remove from Favorites</translation>
    </message>
    <message>
        <source>В избранное</source>
        <translation>Add to Favorites</translation>
    </message>
    <message>
        <source>Не просмотрено</source>
        <translation>Unwatched</translation>
    </message>
    <message>
        <source>Просмотрено</source>
        <translation>Watched</translation>
    </message>
    <message>
        <source>Категория…</source>
        <translation>Category…</translation>
    </message>
    <message>
        <source>В папку…</source>
        <translation>Add to Folder…</translation>
    </message>
    <message>
        <source>Скопировать ссылку</source>
        <translation>Copy Link</translation>
    </message>
    <message>
        <source>Поделиться</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Отправить на устройство</source>
        <translation>Send to Device</translation>
    </message>
    <message>
        <source>Отправить в Mivora</source>
        <translation>Send to Mivora</translation>
    </message>
    <message>
        <source>Переименовать</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Категория</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Новая категория</source>
        <translation>New Category</translation>
    </message>
    <message>
        <source>Например, Свадьбы</source>
        <translation>For example, Weddings</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Папок пока нет. Создайте первую — например, «Переходы» или «Референсы».</source>
        <translation>No folders yet. Create your first one — for example, “Transitions” or “References”.</translation>
    </message>
    <message>
        <source>Новая папка</source>
        <translation>New Folder</translation>
    </message>
    <message>
        <source>Доступна версия {v}</source>
        <translation>Version {v} is available</translation>
    </message>
    <message>
        <source>Нажмите, чтобы скачать</source>
        <translation>Click to download</translation>
    </message>
    <message>
        <source>Ссылка в буфере</source>
        <translation>Link on the Clipboard</translation>
    </message>
    <message>
        <source>Нажмите, чтобы сохранить</source>
        <translation>Click to save</translation>
    </message>
    <message>
        <source>Добавить видео</source>
        <translation>Add Video</translation>
    </message>
    <message>
        <source>По ссылке или через «Поделиться»</source>
        <translation>From a link or via “Share”</translation>
    </message>
    <message>
        <source>Библиотека</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Медиатека</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Музыка</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>Избранное</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>Категории</source>
        <translation>Categories</translation>
    </message>
    <message>
        <source>Мои папки</source>
        <translation>My Folders</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Видео, музыка и файлы — по полкам</source>
        <translation>Videos, music and files — each in its place</translation>
    </message>
    <message>
        <source>Сохраняйте откуда угодно</source>
        <translation>Save from Anywhere</translation>
    </message>
    <message>
        <source>YouTube, Instagram, TikTok, VK, Rutube и любые сайты — с превью и описанием.</source>
        <translation>YouTube, Instagram, TikTok, VK, Rutube and any website — with a preview and description.</translation>
    </message>
    <message>
        <source>Раскладывает сам</source>
        <translation>Sorts by Itself</translation>
    </message>
    <message>
        <source>Смотрит на название, описание и теги и выбирает категорию.</source>
        <translation>Looks at the title, description and tags and picks a category.</translation>
    </message>
    <message>
        <source>Музыка и тайм-коды</source>
        <translation>Music and Timecodes</translation>
    </message>
    <message>
        <source>Музыка играет подряд, а «склейка на 0:42» в заметке открывает нужный момент.</source>
        <translation>Music plays back to back, and “cut at 0:42” in a note opens the right moment.</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Get Started</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Тема</source>
        <translation>Theme</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Светлая</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Тёмная</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Автосортировка</source>
        <translation>Auto-Sorting</translation>
    </message>
    <message>
        <source>Mivora сам определяет, что сохранено, и раскладывает по категориям. Всё происходит на устройстве, ничего никуда не отправляется.</source>
        <translation>Mivora works out what you saved and sorts it into categories. Everything happens on this device; nothing is sent anywhere.</translation>
    </message>
    <message>
        <source>Раскладывать само</source>
        <translation>Sort Automatically</translation>
    </message>
    <message>
        <source>Разложить заново</source>
        <translation>Sort Again</translation>
    </message>
    <message>
        <source>Всё, что вы не раскладывали вручную</source>
        <translation>Everything you haven’t sorted by hand</translation>
    </message>
    <message>
        <source>Mivora раскладывает заново</source>
        <translation>Mivora is sorting again</translation>
    </message>
    <message>
        <source>Рядом</source>
        <translation>Nearby</translation>
    </message>
    <message>
        <source>Передавайте ссылки и файлы между устройствами в одной Wi-Fi — iPhone, iPad, Mac, Android и Windows. Без интернета и без проводов; на другом устройстве нужно нажать «Принять».</source>
        <translation>Send links and files between devices on the same Wi-Fi — iPhone, iPad, Mac, Android and Windows. No internet and no cables; just press “Accept” on the other device.</translation>
    </message>
    <message>
        <source>Отправить файлы на устройство</source>
        <translation>Send Files to Device</translation>
    </message>
    <message>
        <source>Принимать с других устройств</source>
        <translation>Receive from Other Devices</translation>
    </message>
    <message>
        <source>Имя этого устройства</source>
        <translation>Name of this device</translation>
    </message>
    <message>
        <source>Копия совместима с Mivora на iPhone, iPad и Mac: перенесите файл — и всё появится там.</source>
        <translation>The backup works with Mivora on iPhone, iPad and Mac: move the file over and everything will appear there.</translation>
    </message>
    <message>
        <source>Сохранить копию</source>
        <translation>Save Backup</translation>
    </message>
    <message>
        <source>Копия сохранена</source>
        <translation>Backup saved</translation>
    </message>
    <message>
        <source>Загрузить из копии</source>
        <translation>Restore from Backup</translation>
    </message>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>О приложении</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Сборка</source>
        <translation>Build</translation>
    </message>
    <message>
        <source>Установлена последняя версия</source>
        <translation>You have the latest version</translation>
    </message>
    <message>
        <source>Сайт</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>всего</source>
        <translation>total</translation>
    </message>
    <message>
        <source>за неделю</source>
        <translation>this week</translation>
    </message>
    <message>
        <source>просмотрено</source>
        <translation>watched</translation>
    </message>
    <message>
        <source>Откуда</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>Здесь будут ваши видео</source>
        <translation>Your videos will appear here</translation>
    </message>
    <message>
        <source>Вставьте ссылку на YouTube, Instagram, TikTok или любой сайт — Mivora сам подтянет превью, название и разложит по полочкам.</source>
        <translation>Paste a link from YouTube, Instagram, TikTok or any website — Mivora fetches the preview and title and puts everything in its place.</translation>
    </message>
    <message>
        <source>Импорт из файла</source>
        <translation>Import from File</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>В этой подборке пока пусто. Выберите «Все» или другой фильтр.</source>
        <translation>Nothing in this selection yet. Choose “All” or another filter.</translation>
    </message>
    <message>
        <source>Показать всё</source>
        <translation>Show All</translation>
    </message>
    <message>
        <source>Ещё</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Фильтр</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Список</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Сначала новые</source>
        <translation>Newest First</translation>
    </message>
    <message>
        <source>Сначала старые</source>
        <translation>Oldest First</translation>
    </message>
    <message>
        <source>По названию</source>
        <translation>By Title</translation>
    </message>
    <message>
        <source>Сначала длинные</source>
        <translation>Longest First</translation>
    </message>
    <message>
        <source>Порядок категорий</source>
        <translation>Category Order</translation>
    </message>
    <message>
        <source>Выберите видео</source>
        <translation>Select videos</translation>
    </message>
    <message>
        <source>Выбрано: {n}</source>
        <translation>Selected: {n}</translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Действия</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Скопировать ссылки</source>
        <translation>Copy Links</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Закрепить первой</source>
        <translation>Pin First</translation>
    </message>
    <message>
        <source>Скрыть из ряда</source>
        <translation>Hide from Row</translation>
    </message>
    <message>
        <source>Все</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Закрепить</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Закреплённые идут первыми — перетащите, чтобы поменять порядок.</source>
        <translation>Pinned ones come first — drag to change the order.</translation>
    </message>
    <message>
        <source>Остальные — по количеству</source>
        <translation>The rest — by count</translation>
    </message>
    <message>
        <source>Не удалось загрузить</source>
        <translation>Couldn’t load</translation>
    </message>
    <message>
        <source>Отправлено на «{name}»</source>
        <translation>Sent to “{name}”</translation>
    </message>
    <message>
        <source>Файлов: {n}</source>
        <translation>Files: {n}</translation>
    </message>
    <message>
        <source>Выберите файлы и устройство</source>
        <translation>Choose files and a device</translation>
    </message>
    <message>
        <source>Добавить файлы</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>Передача выключена — включите её в Настройках Mivora.</source>
        <translation>Sharing is off — turn it on in Mivora Settings.</translation>
    </message>
    <message>
        <source>Откройте Mivora на другом устройстве в той же Wi-Fi — iPhone, iPad, Mac, Android или Windows. Оно появится здесь само.</source>
        <translation>Open Mivora on another device on the same Wi-Fi — iPhone, iPad, Mac, Android or Windows. It will show up here by itself.</translation>
    </message>
    <message>
        <source>Ждём ответа там…</source>
        <translation>Waiting for a reply…</translation>
    </message>
    <message>
        <source>Доставлено</source>
        <translation>Delivered</translation>
    </message>
    <message>
        <source>Там отказались</source>
        <translation>Declined</translation>
    </message>
    <message>
        <source>Отменено</source>
        <translation>Canceled</translation>
    </message>
    <message>
        <source>Не получилось — Mivora там открыт?</source>
        <translation>Didn’t work — is Mivora open there?</translation>
    </message>
    <message>
        <source>Там старая версия Mivora: уйдут только ссылки</source>
        <translation>Older Mivora there: only links will be sent</translation>
    </message>
    <message>
        <source>«{name}» хочет передать {videos}</source>
        <translation>“{name}” wants to send {videos}</translation>
    </message>
    <message>
        <source>и ещё {n}</source>
        <translation>and {n} more</translation>
    </message>
    <message>
        <source>Принять</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Не нужно</source>
        <translation>No Thanks</translation>
    </message>
    <message>
        <source>Принимаю от «{name}»</source>
        <translation>Receiving from “{name}”</translation>
    </message>
    <message>
        <source>Часть файлов не дошла</source>
        <translation>Some files didn’t arrive</translation>
    </message>
    <message>
        <source>Файлы в папке «Загрузки/Mivora»</source>
        <translation>Files are in “Downloads/Mivora”</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Название, автор, заметка, #тег</source>
        <translation>Title, author, note, #tag</translation>
    </message>
    <message>
        <source>По словам ничего не нашлось</source>
        <translation>No matches for these words</translation>
    </message>
    <message>
        <source>Найдено: {n}</source>
        <translation>Found: {n}</translation>
    </message>
    <message>
        <source>ИИ не нашёл ничего подходящего</source>
        <translation>AI found nothing suitable</translation>
    </message>
    <message>
        <source>ИИ отдыхает минуту — бесплатный лимит. Попробуйте чуть позже</source>
        <translation>AI is taking a minute’s break — free limit reached. Try again a little later</translation>
    </message>
    <message>
        <source>ИИ сейчас недоступен — проверьте интернет или ключ в настройках</source>
        <translation>AI is unavailable right now — check your internet connection or the key in Settings</translation>
    </message>
    <message>
        <source>Искать пока нечего</source>
        <translation>Nothing to search yet</translation>
    </message>
    <message>
        <source>Сохраните первые видео — и здесь можно будет найти что угодно.</source>
        <translation>Save your first videos — and you’ll be able to find anything here.</translation>
    </message>
    <message>
        <source>Недавние</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Теги</source>
        <translation>Tags</translation>
    </message>
    <message>
        <source>Музыка выключится через {n} мин</source>
        <translation>Music stops in {n} min</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Сейчас играет</source>
        <translation>Now Playing</translation>
    </message>
    <message>
        <source>{i} из {n}</source>
        <translation>{i} of {n}</translation>
    </message>
    <message>
        <source>Перемешать</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>Отметить момент</source>
        <translation>Mark Moment</translation>
    </message>
    <message>
        <source>Момент {t} добавлен в заметку</source>
        <translation>Moment {t} added to the note</translation>
    </message>
    <message>
        <source>Ссылка на момент</source>
        <translation>Link to Moment</translation>
    </message>
    <message>
        <source>Ссылка на момент скопирована</source>
        <translation>Link to moment copied</translation>
    </message>
    <message>
        <source>Таймер сна</source>
        <translation>Sleep Timer</translation>
    </message>
    <message>
        <source>Выключится в {t}</source>
        <translation>Stops at {t}</translation>
    </message>
    <message>
        <source>Через {n} мин</source>
        <translation>In {n} min</translation>
    </message>
    <message>
        <source>Выключить таймер</source>
        <translation>Turn Off Timer</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Up Next</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Смотреть</source>
        <translation>Watch</translation>
    </message>
    <message>
        <source>Без категории</source>
        <translation>Uncategorized</translation>
    </message>
    <message>
        <source>Заметка</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Например: склейка на 0:42, свет как в 1:24</source>
        <translation>For example: cut at 0:42, lighting like at 1:24</translation>
    </message>
    <message>
        <source>Новый тег</source>
        <translation>New Tag</translation>
    </message>
    <message>
        <source>например, свет</source>
        <translation>for example, lighting</translation>
    </message>
    <message>
        <source>Найти по тегу</source>
        <translation>Find by Tag</translation>
    </message>
    <message>
        <source>Удалить тег</source>
        <translation>Remove Tag</translation>
    </message>
    <message>
        <source>Тег</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>Предложено</source>
        <translation>Suggested</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Добавлено</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>Опубликовано</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>Длительность</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Ссылка</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Слушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>В буфере нет ссылки</source>
        <translation>No link on the clipboard</translation>
    </message>
    <message>
        <source>Нет доступа к буферу — вставьте ссылку вручную</source>
        <translation>No access to the clipboard — paste the link by hand</translation>
    </message>
    <message>
        <source>Уже в Mivora — обновили папки и заметку</source>
        <translation>Already in Mivora — folders and note updated</translation>
    </message>
    <message>
        <source>Сохранено в Mivora</source>
        <translation>Saved to Mivora</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ссылка на видео</source>
        <translation>Video link</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Mivora решит сам</source>
        <translation>Mivora will decide</translation>
    </message>
    <message>
        <source>Папка</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>В папку «{name}»</source>
        <translation>To “{name}”</translation>
    </message>
    <message>
        <source>Например: свет в горах на 1:24</source>
        <translation>For example: mountain light at 1:24</translation>
    </message>
    <message>
        <source>Уже в Mivora — обновить</source>
        <translation>Already in Mivora — Update</translation>
    </message>
    <message>
        <source>Сохранить в Mivora</source>
        <translation>Save to Mivora</translation>
    </message>
    <message>
        <source>Вставьте ссылку на YouTube, Instagram, TikTok, VK, Rutube или любой сайт — Mivora подтянет превью и сам разложит по категориям.</source>
        <translation>Paste a link from YouTube, Instagram, TikTok, VK, Rutube or any website — Mivora fetches the preview and sorts it into a category by itself.</translation>
    </message>
    <message>
        <source>Это видео уже в Mivora</source>
        <translation>This video is already in Mivora</translation>
    </message>
    <message>
        <source>Создать папку</source>
        <translation>Create Folder</translation>
    </message>
    <message>
        <source>Mivora раскладывает материалы сам и заводит новые категории, если нужно</source>
        <translation>Mivora sorts items by itself and creates new categories when needed</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Удалить папку</source>
        <translation>Delete Folder</translation>
    </message>
    <message>
        <source>Удалить «{name}»?</source>
        <translation>Delete “{name}”?</translation>
    </message>
    <message>
        <source>Видео останутся в библиотеке.</source>
        <translation>The videos will stay in the library.</translation>
    </message>
    <message>
        <source>Пока пусто</source>
        <translation>Empty for now</translation>
    </message>
    <message>
        <source>Добавьте видео в эту папку из карточки или при сохранении.</source>
        <translation>Add videos to this folder from their cards or when saving them.</translation>
    </message>
    <message>
        <source>Здесь появятся подходящие видео.</source>
        <translation>Matching videos will appear here.</translation>
    </message>
    <message>
        <source>Значок</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Собирать сюда сами</source>
        <translation>Collect Automatically</translation>
    </message>
    <message>
        <source>Новые видео со словами или из категорий ниже попадут в папку сами.</source>
        <translation>New videos with these words or from the categories below will land in the folder by themselves.</translation>
    </message>
    <message>
        <source>Слова через запятую: переход, glitch</source>
        <translation>Comma-separated words: transition, glitch</translation>
    </message>
    <message>
        <source>Монтаж</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Переходы</source>
        <translation>Transitions</translation>
    </message>
    <message>
        <source>Цветокоррекция</source>
        <translation>Color Grading</translation>
    </message>
    <message>
        <source>Моушн и VFX</source>
        <translation>Motion &amp; VFX</translation>
    </message>
    <message>
        <source>Съёмка и свет</source>
        <translation>Filming &amp; Lighting</translation>
    </message>
    <message>
        <source>Обучение</source>
        <translation>Tutorials</translation>
    </message>
    <message>
        <source>Кино и анимация</source>
        <translation>Film &amp; Animation</translation>
    </message>
    <message>
        <source>Клипы</source>
        <translation>Music Videos</translation>
    </message>
    <message>
        <source>Реклама</source>
        <translation>Advertising</translation>
    </message>
    <message>
        <source>Вдохновение</source>
        <translation>Inspiration</translation>
    </message>
    <message>
        <source>Юмор</source>
        <translation>Humor</translation>
    </message>
    <message>
        <source>Блоги и интервью</source>
        <translation>Vlogs &amp; Interviews</translation>
    </message>
    <message>
        <source>Путешествия и природа</source>
        <translation>Travel &amp; Nature</translation>
    </message>
    <message>
        <source>Еда</source>
        <translation>Food</translation>
    </message>
    <message>
        <source>Мода и красота</source>
        <translation>Fashion &amp; Beauty</translation>
    </message>
    <message>
        <source>Спорт</source>
        <translation>Sports</translation>
    </message>
    <message>
        <source>ИИ и нейросети</source>
        <translation>AI &amp; Neural Networks</translation>
    </message>
    <message>
        <source>Технологии</source>
        <translation>Technology</translation>
    </message>
    <message>
        <source>Игры</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>Животные</source>
        <translation>Animals</translation>
    </message>
    <message>
        <source>Документы</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Скриншоты</source>
        <translation>Screenshots</translation>
    </message>
    <message>
        <source>Разное</source>
        <translation>Miscellaneous</translation>
    </message>
    <message>
        <source>{h} ч {m} мин</source>
        <translation>{h} h {m} min</translation>
    </message>
    <message>
        <source>{h} ч</source>
        <translation>{h} h</translation>
    </message>
    <message>
        <source>{m} мин</source>
        <translation>{m} min</translation>
    </message>
    <message>
        <source>{s} с</source>
        <translation>{s} s</translation>
    </message>
    <message>
        <source>только что</source>
        <translation>just now</translation>
    </message>
    <message>
        <source>{n} мин назад</source>
        <translation>{n} min ago</translation>
    </message>
    <message>
        <source>{n} ч назад</source>
        <translation>{n} h ago</translation>
    </message>
    <message>
        <source>вчера</source>
        <translation>yesterday</translation>
    </message>
    <message>
        <source>день</source>
        <translation>day</translation>
    </message>
    <message>
        <source>дня</source>
        <translation>days</translation>
    </message>
    <message>
        <source>дней</source>
        <translation>days</translation>
    </message>
    <message>
        <source>назад</source>
        <translation>ago</translation>
    </message>
    <message>
        <source>минуту</source>
        <translation>minute</translation>
    </message>
    <message>
        <source>минуты</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>минут</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>час</source>
        <translation>hour</translation>
    </message>
    <message>
        <source>часа</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>часов</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>видео</source>
        <translation>video</translation>
    </message>
    <message>
        <source>материал</source>
        <translation>item</translation>
    </message>
    <message>
        <source>материала</source>
        <translation>items</translation>
    </message>
    <message>
        <source>материалов</source>
        <translation>items</translation>
    </message>
    <message>
        <source>ссылка</source>
        <translation>link</translation>
    </message>
    <message>
        <source>ссылки</source>
        <translation>links</translation>
    </message>
    <message>
        <source>ссылок</source>
        <translation>links</translation>
    </message>
    <message>
        <source>папка</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>папки</source>
        <translation>folders</translation>
    </message>
    <message>
        <source>папок</source>
        <translation>folders</translation>
    </message>
    <message>
        <source>VK Видео</source>
        <translation>VK Video</translation>
    </message>
    <message>
        <source>Дзен</source>
        <translation>Dzen</translation>
    </message>
    <message>
        <source>Открыть в браузере</source>
        <translation>Open in Browser</translation>
    </message>
    <message>
        <source>Открыть в {app}</source>
        <translation>Open in {app}</translation>
    </message>
    <message>
        <source>В файле нет видео</source>
        <translation>No videos in the file</translation>
    </message>
    <message>
        <source>Новых видео нет, дополнено {n}</source>
        <translation>No new videos, {n} updated</translation>
    </message>
    <message>
        <source>Новых видео нет — всё уже в Mivora</source>
        <translation>No new videos — everything is already in Mivora</translation>
    </message>
    <message>
        <source>Добавлено {videos}, пропущено {n}</source>
        <translation>Added {videos}, skipped {n}</translation>
    </message>
    <message>
        <source>Добавлено {videos}</source>
        <translation>Added {videos}</translation>
    </message>
    <message>
        <source>Это не резервная копия Mivora</source>
        <translation>This is not a Mivora backup</translation>
    </message>
    <message>
        <source>Копия сделана в более новой версии Mivora — обновите приложение</source>
        <translation>The backup was made in a newer version of Mivora — update the app</translation>
    </message>
    <message>
        <source>Видео из {app}</source>
        <translation>Video from {app}</translation>
    </message>
    <message>
        <source>В копии неверное значение «{key}» — импорт остановлен</source>
        <translation>Wrong value for “{key}” in the backup — import stopped</translation>
    </message>
    <message>
        <source>Б</source>
        <translation>B</translation>
    </message>
    <message>
        <source>КБ</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>ГБ</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>ТБ</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>Предыдущее</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>Следующее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Воспроизвести</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Добавить тег %1</source>
        <translation>Add tag %1</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Смотреть с %1</source>
        <translation>Watch from %1</translation>
    </message>
    <message>
        <source>Это не файл закладок</source>
        <translation>This is not a bookmark file</translation>
    </message>
    <message>
        <source>Закладки сохранены</source>
        <translation>Bookmarks saved</translation>
    </message>
    <message>
        <source>Резервная копия повреждена: ошибка в строке {line}, позиция {column} — ничего не изменено</source>
        <translation>The backup is damaged: error at line {line}, column {column} — nothing was changed</translation>
    </message>
    <message>
        <source>Резервная копия повреждена — ничего не изменено</source>
        <translation>The backup is damaged — nothing was changed</translation>
    </message>
    <message>
        <source>В тексте больше {n} ссылок — ничего не импортировано</source>
        <translation>The text holds more than {n} links — nothing was imported</translation>
    </message>
    <message>
        <source>Файл больше {size} — такой импорт не поддерживается, ничего не изменено</source>
        <translation>The file is larger than {size} — such an import is not supported, nothing was changed</translation>
    </message>
    <message>
        <source>В папке пока нет видео</source>
        <translation>No videos in this folder yet</translation>
    </message>
    <message>
        <source>Ищем…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Импорт закладок</source>
        <translation>Import bookmarks</translation>
    </message>
    <message>
        <source>Экспорт закладок</source>
        <translation>Export bookmarks</translation>
    </message>
    <message>
        <source>Экспортировать закладки</source>
        <translation>Export bookmarks</translation>
    </message>
    <message>
        <source>Закладки (*.html *.htm)</source>
        <translation>Bookmarks (*.html *.htm)</translation>
    </message>
    <message>
        <source>Файл закладок из браузера</source>
        <translation>A bookmark file from your browser</translation>
    </message>
    <message>
        <source>Для браузера и других программ</source>
        <translation>For your browser and other apps</translation>
    </message>
</context>
</TS>
